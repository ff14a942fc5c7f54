#pragma once
// The sub-tab "测站": station name, instrument height, weather and air,
// pauses, observer and recorder, prism spacing, and the instrument
// connection with its port.

#include <QWidget>
#include <string>

#include "observation/main_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qzv::ui {

class MainState;

class StationPage : public QWidget {
  Q_OBJECT
 public:
  StationPage(MainState& state, QWidget* parent = nullptr);

  // Fills the controls from the settings (line 5 and line 9 fields).
  void ShowSettings(const MainSettings& settings);
  // Writes the controls into settings.
  void CollectSettings(MainSettings& settings) const;
  // The first field whose text cannot be taken, as a message; empty when
  // every field is fine.
  std::string InvalidField() const;
  // The port box's text (a device or the built-in simulator).
  std::string PortText() const;
  void SetPortText(const std::string& port);
  // Shows the connection state in Label37.
  void ShowConnection();
  // cmb_stnname editing done: the name becomes the station name (a name the
  // station files cannot hold is shown red and not taken).
  void ApplyStationName();
  // After "续测" or "备复": the taken-over station's name, observer,
  // recorder and weather.
  void ShowContinuedStation();

 signals:
  void connectRequested();
  // Button7 "...": the instrument parameters form.
  void instrumentFormRequested();

 private:
  void ValuesEdited();
  void FillPorts();
  void SendAtmosphere();  // Button3 "设"
  void ReadAtmosphere();  // Button22 "取"

  MainState& state_;
  QComboBox* stationNameBox_ = nullptr;          // cmb_stnname
  QLineEdit* instrumentHeightEdit_ = nullptr;    // Edit2
  QComboBox* weatherBox_ = nullptr;              // ComboBox8
  QLineEdit* temperatureEdit_ = nullptr;         // Edit3
  QLineEdit* pressureEdit_ = nullptr;            // Edit8
  QLineEdit* pauseDirectionEdit_ = nullptr;      // Edit1
  QLineEdit* pauseSetEdit_ = nullptr;            // Edit4
  QCheckBox* beepBox_ = nullptr;                 // CheckBox1
  QLineEdit* observerEdit_ = nullptr;            // Edit9
  QLineEdit* recorderEdit_ = nullptr;            // Edit10
  QLineEdit* prismSpacingEdit_ = nullptr;        // Edit13
  QLabel* connectionLabel_ = nullptr;            // Label37
  QComboBox* portBox_ = nullptr;                 // cmbPort
  QPushButton* connectButton_ = nullptr;         // Button29
  QPushButton* instrumentFormButton_ = nullptr;  // Button7
  QPushButton* sendAirButton_ = nullptr;         // Button3
  QPushButton* readAirButton_ = nullptr;         // Button22
  QPushButton* clearStationButton_ = nullptr;    // Button19
};

}  // namespace qzv::ui
