#pragma once
// The project base form: what every form of the program that works on a
// project directory answers (its project, its kind, its settings file), and
// the two steps it runs when created and closed. A mixin beside the form's
// Qt class (QMainWindow or QDialog).

#include <string>

#include "foundation/types.h"

namespace qzv::ui {

class Tform_prj {
 public:
  virtual ~Tform_prj() = default;

  // Reads LASTPRJ.TXT from the settings folder; when its second line is
  // "1" opens the project of its third line.
  virtual void RestoreLastProject();
  // Writes LASTPRJ.TXT to the settings folder; an empty text or the reason.
  virtual std::string SaveLastProject();
  virtual bool RestoresLastProject() const = 0;
  virtual std::string ProjectPath() const = 0;
  virtual std::string ProjectName() const = 0;
  virtual std::string FormKind() const = 0;
  virtual void OpenProject(const std::string& path) = 0;
  virtual StringList SettingsLines() const = 0;
  virtual std::string SettingsFileName() const = 0;
  virtual void LoadSettings() = 0;

 protected:
  // LoadSettings, then RestoreLastProject when RestoresLastProject.
  void FormCreate();
  // Writes SettingsLines to the settings folder under SettingsFileName; an
  // empty text or the reason.
  std::string FormClose();
};

}  // namespace qzv::ui
