#include "bridge/StopTool.h"

#include "bridge/InternetHttp.h"

void CThread2::Run() {
  try {
    CInternetHttp http;
    int32_t length = 0;
    http.Request("localhost", mPort, "GET", "/cmd=quit", &length, nullptr);  // the answer is not used
  } catch (const CInternetError&) {
    // No bridge, or an answer of another form: the tool reports nothing either way.
  }
}
