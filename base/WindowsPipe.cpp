#include "base/WindowsPipe.h"

#include <cstdio>
#include <cstring>

#include "base/Debug.h"

namespace {

// The lines this class writes to standard output.
void Console(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

}  // namespace

void SPipeMessageHeader::Encode(unsigned char out[8]) const { plat::PipeEncodeHeader(mType, mSize, out); }

SPipeMessageHeader SPipeMessageHeader::Decode(const unsigned char in[8]) {
  SPipeMessageHeader header{0, 0};
  plat::PipeDecodeHeader(in, &header.mType, &header.mSize);
  return header;
}

CWindowsPipe::CWindowsPipe() = default;

CWindowsPipe::~CWindowsPipe() {
  // The server thread waits for clients: a quit message of our own ends it. When the pipe cannot
  // be reached by its name (its socket file was removed), the waiting server end is woken instead.
  for (int tries = 1; IsRunning() && mPipe; ++tries) {
    if (SendDataToPipe(EPIPE_QUIT, mFullPath.c_str(), nullptr, 0)) break;
    if (tries >= kQuitTries) {
      mClosing = true;
      mPipe->Wake();
      break;
    }
    plat::SleepMs(20);
  }
  JoinThread();
  delete[] mPayload;
  mPayload = nullptr;
}

void CWindowsPipe::OnMessage() {}

char* CWindowsPipe::TakePayload() {
  char* p = mPayload;
  mPayload = nullptr;
  return p;
}

bool CWindowsPipe::Create(const char* name) {
  if (mPipe) return false;  // this object already serves: its thread waits on that server end
  mFullPath = std::string("\\\\.\\pipe\\") + (name ? name : "");
  mPipe = plat::PipeCreateServer(mFullPath);
  if (!mPipe) {
    gDebug << "***** CWindowsPipe::Create failed: " << mFullPath.c_str() << DEBUG_ENDL;
    return false;
  }
  Start();
  SignalStart();
  return true;
}

void CWindowsPipe::Run() {
  if (!mPipe) {
    EndThread();
    return;
  }
  Console("Pipe waiting for connection..\n");
  std::unique_ptr<plat::PipeConnection> client = mPipe->Accept();
  if (!client) {  // waiting failed: wait again, without spinning
    if (mClosing) {
      EndThread();
      return;
    }
    plat::SleepMs(100);
    SignalStart();
    return;
  }
  Console("Pipe connected, waiting..\n");
  const uint64_t start = plat::TickCount();
  auto left = [start]() -> uint32_t {
    uint64_t spent = plat::TickCount() - start;
    return spent >= plat::kPipeReadTimeoutMs ? 0 : static_cast<uint32_t>(plat::kPipeReadTimeoutMs - spent);
  };
  SPipeMessageHeader header{0, 0};
  if (!plat::PipeReadHeader(*client, &header.mType, &header.mSize, left())) {
    gDebug << "***** CWindowsPipe::Run: incomplete message header" << DEBUG_ENDL;
    SignalStart();
    return;
  }
  std::printf("Pipe Message received:%d Size=%d\n", static_cast<int>(header.mType), static_cast<int>(header.mSize));
  std::fflush(stdout);
  if (!plat::PipePayloadSizeAllowed(header.mSize)) {
    gDebug << "***** CWindowsPipe::Run: message size refused" << DEBUG_ENDL;
    SignalStart();
    return;
  }
  char* payload = nullptr;
  if (header.mSize > 0) {
    payload = new char[static_cast<size_t>(header.mSize) + 1];
    if (!client->ReadExact(payload, static_cast<size_t>(header.mSize), left())) {
      delete[] payload;
      gDebug << "***** CWindowsPipe::Run: incomplete message" << DEBUG_ENDL;
      SignalStart();
      return;
    }
    payload[header.mSize] = 0;  // a text is always terminated
  }
  mType = header.mType;
  mSize = header.mSize;
  if (mSize > 0) {
    delete[] mPayload;  // a buffer the last message left with us
    mPayload = payload;
    OnMessage();
  }
  client.reset();  // disconnect
  if (mType == EPIPE_QUIT) {
    Console("QUIT MESSAGE RECEIVED\n");
    EndThread();
    return;
  }
  SignalStart();
}

bool CWindowsPipe::SendDataToPipe(int32_t type, const char* fullPath, const void* payload, int32_t size) {
  std::unique_ptr<plat::PipeConnection> pipe = plat::PipeConnect(fullPath ? fullPath : "");
  if (!pipe) {
    Console("***** CWindowsPipe::SendDataToPipe: CreateFile failed\n");
    return false;
  }
  return plat::PipeWriteMessage(*pipe, type, payload, size);
}

bool SendPipeText(const char* fullPath, const char* text, int32_t size) {
  return CWindowsPipe::SendDataToPipe(EPIPE_TEXT, fullPath, text, size);
}
