// The network text reader, the queries and the adjustment on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/text.h"
#include "network/closure_limits.h"
#include "network/net_results.h"
#include "network/plane_net.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qzv::StringList lines = qzv::SplitText(text, "\n");
  qzv::TplaneNetAdjust net(lines);
  net.ParseObservations();
  if (net.pointCount >= 3) {
    net.LoopClosure({0, 1, 2, 0, 1});
    net.Angle(0, 1, 2);
    net.Distance(0, 1, 1);
    net.HeightDifference(1, 0);
  }
  qzv::DifferenceList(net, true, 40);
  qzv::DifferenceList(net, false, 40);
  qzv::TplaneNetAdjust adjust(lines);
  adjust.robust = size % 2 == 1;
  adjust.weightFunction = static_cast<std::uint8_t>(size % 5);
  adjust.Adjust();
  qzv::FormatNetworkReport(qzv::CollectResults(adjust));
  return 0;
}
