/*
 * Fetches one tile's towns from the server and turns the reply into records ready for drawing.
 * AddSegmentNet prepares the alphabet, sends the request and hands the bytes to TakeReply, which
 * has ReadTownReply parse them into a temporary list before it touches the tile. Only then are the
 * old records released, the new ones filled and measured, and the tile marked as loaded. The
 * records copy what they need, so the reply buffer can be released straight afterwards.
 */
#include "globe/TownTile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Debug.h"
#include "base/FileIO.h"
#include "globe/Imsg.h"
#include "globe/ReplyBytes.h"

// Needed before tiles are loaded: a town taken over with a null font has zero sizes, and DrawTowns
// passes it over until a change of selection gives it a font.
CTextureTableau* gTownFont = nullptr;
CTextureTableau* gTownFontSelected = nullptr;

namespace {

// Also bounds the reservation in ReadTownReply: an announced count of 1,000,000 with 640 bytes
// left reserves room for only 20 records.
constexpr size_t kTownRecordHead = 32;

// An empty folder gives the bare name, not a path that starts at the root.
std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

int32_t TownClassOf(int32_t population) {
  const uint32_t p = static_cast<uint32_t>(population);
  // A negative population becomes a huge unsigned value and lands in class 1; 250,000 gives class
  // 4.
  if (p >= 3000000u) return 1;
  if (p >= 1000000u) return 2;
  if (p >= 500000u) return 3;
  if (p >= 100000u) return 4;
  if (p >= 20000u) return 5;
  return 6;
}

void CTowns::CalcMetrics() {
  if (!font) {
    symbolWidth = symbolHeight = textWidth = 0;
    return;
  }
  const CRectT<int>& symbol = font->mRects[static_cast<unsigned char>(text[0])];
  symbolWidth = static_cast<int32_t>(CTextureTableau::Width(symbol));
  double sum = 0;
  for (size_t i = 0; i < sizeof text && text[i]; ++i)
    sum += CTextureTableau::Width(font->mRects[static_cast<unsigned char>(text[i])]);
  // The symbol's own width is part of the sum: glyphs of 20, 15 and 15 pixels give 50 and a
  // textWidth of 35.
  textWidth = static_cast<int32_t>(sum * 0.7);
  symbolHeight = static_cast<int32_t>(CTextureTableau::Height(symbol) * 0.7);
}

STownReply ReadTownReply(const uint8_t* data, size_t length) {
  STownReply reply;
  SImsgReply envelope;
  if (!ReadImsg(data, length, &envelope)) return reply;
  reply.isImsg = true;
  reply.type = envelope.type;
  if (reply.type != IMESSAGE_TOWNS) return reply;
  CReplyBytes in(envelope.data, envelope.size);
  if (!in.I32(reply.count)) {
    reply.count = 0;
    reply.cutShort = true;
    gDebug << "***** Town reply cut short before its count" << DEBUG_ENDL;
    return reply;
  }
  if (reply.count < 0) {
    reply.cutShort = true;
    gDebug << "***** Town reply with the count " << reply.count << DEBUG_ENDL;
    return reply;
  }
  // Every record takes at least its 32 bytes of head.
  reply.towns.reserve(std::min<size_t>(static_cast<size_t>(reply.count), in.Left() / kTownRecordHead));
  for (int32_t i = 0; i < reply.count; ++i) {
    if (in.Left() < kTownRecordHead) {
      reply.cutShort = true;
      gDebug << "***** Town reply cut short at record " << i << " of " << reply.count << DEBUG_ENDL;
      break;
    }
    SOrt town;
    int32_t nameLength = 0;
    uint8_t flags = 0;
    // The reads up to the flags add up to the head: 4 skipped, six fields of 4 bytes, then 2 + 1 +
    // 1, together 32. The check above covers them all, so their results are not tested.
    in.Skip(4);
    in.F32(town.longitude);
    in.F32(town.latitude);
    in.F32(town.height);
    in.I32(town.population);
    in.I32(nameLength);
    in.I32(town.id);
    in.Skip(2);
    in.U8(flags);
    in.Skip(1);
    town.flags = static_cast<int8_t>(flags);
    // The sign is tested first, since a negative length cast to size_t would turn into a huge one.
    if (nameLength < 0 || static_cast<size_t>(nameLength) > in.Left()) {
      // The next record cannot be found: nothing after it can be trusted.
      reply.cutShort = true;
      gDebug << "***** Orte->mNameLen wrong= " << nameLength << " bytes left=" << static_cast<unsigned long>(in.Left())
             << DEBUG_ENDL;
      break;
    }
    // The length is believable enough to find the next record: a name of 75 bytes is stepped over
    // and reading goes on.
    if (nameLength > kMaxTownNameLength) {
      ++reply.skipped;
      gDebug << "***** Orte->mNameLen wrong= " << nameLength << " town " << town.id << " skipped" << DEBUG_ENDL;
      in.Skip(static_cast<size_t>(nameLength));
      continue;
    }
    town.name.assign(reinterpret_cast<const char*>(in.Here()), static_cast<size_t>(nameLength));
    in.Skip(static_cast<size_t>(nameLength));
    reply.towns.push_back(std::move(town));
  }
  return reply;
}

std::string TownTileRequest(const std::string& script, int x, int y, int level, int language) {
  char query[96];
  // The fixed text takes 28 characters and four numbers at most 11 each, so with the ending zero
  // 73 of the 96 bytes suffice.
  std::snprintf(query, sizeof query, "?orte=1&xs=%d&ys=%d&level=%d&lang=%d", x, y, level, language);
  return script + query;
}

void LoadTownAlphabet(CCharMap& alphabet, const std::string& file) {
  // After a failed load mLoaded is still false, so the next call tries again.
  if (!alphabet.mLoaded) {
    alphabet.LoadValidChars(file.c_str());
    if (!alphabet.mLoaded) gDebug << "*****  CTextSegmentElem::AddSegment Alphabet nicht gefunden!" << DEBUG_ENDL;
  }
  for (int c = kTownSymbolBase + 1; c <= kTownSymbolBase + 6; ++c)
    alphabet.Set(static_cast<unsigned char>(c), static_cast<unsigned char>(c));
}

bool CTextSegmentElem::TakeReply(const uint8_t* data, size_t length, const CCharMap& alphabet, CTextureTableau* font,
                                 const std::string& dumpFolder) {
  const STownReply reply = ReadTownReply(data, length);
  if (!reply.isImsg) {
    const size_t n = std::min<size_t>(data ? length : 0, 4);
    gDebug << "***** Fehler im Message-Header " << std::string(reinterpret_cast<const char*>(data), n).c_str()
           << DEBUG_ENDL;
    return false;
  }
  if (reply.type != IMESSAGE_TOWNS) {
    gDebug << "***** CTextSegmentElem::AddSegment Unexpected Message: " << reply.type << DEBUG_ENDL;
    const std::string name = InFolder(dumpFolder, "ServerMessage.html");
    CFileIO::WriteFile(name.c_str(), data, length);
    // A server that could not read or write its data has not said that the tile holds no town.
    if (reply.type == IMESSAGE_READ_ERROR || reply.type == IMESSAGE_WRITE_ERROR) return false;
    ReleaseData();
    SetLoaded();
    return true;
  }
  // Towns read before the cut are kept and the tile counts as loaded. A complete reply announcing
  // 0 towns passes too, as a tile that is truly empty.
  if (reply.cutShort && reply.towns.empty()) return false;

  ReleaseData();
  mTowns.resize(reply.towns.size());
  for (size_t i = 0; i < reply.towns.size(); ++i) {
    const SOrt& from = reply.towns[i];
    CTowns& town = mTowns[i];
    std::memcpy(town.text + 1, from.name.data(), from.name.size());  // at most 60 bytes
    town.text[1 + from.name.size()] = 0;
    town.id = from.id;
    town.longitude = from.longitude;
    town.latitude = from.latitude;
    town.height = from.height;
    town.population = from.population;
    town.flags = from.flags;
    town.selection = 0;
    town.fade = 0;
    town.font = font;
    town.townClass = TownClassOf(from.population);
    // Runs before the class symbol is written and starts behind it, so the mapping cannot change
    // the symbol.
    alphabet.MapString(town.text + 1);  // invalid name bytes become 'Q'
    town.text[0] = static_cast<char>(kTownSymbolBase + town.townClass);
    // Needs the font, the symbol and the mapped name in place, as it measures exactly these
    // characters.
    town.CalcMetrics();
  }
  mTownCount = static_cast<int32_t>(mTowns.size());
  // Comes last, because the drawing reads a tile once it is marked as loaded.
  SetLoaded();
  return true;
}

// Returns true on every path, even without a server or a reply; whether it worked shows only in
// the tile's loaded state.
bool CTextSegmentElem::AddSegmentNet(CLineSegmentList* owner) {
  mType = kTownTileType;
  SOverlayFetch* fetch = owner ? owner->mFetch : nullptr;
  if (!fetch || !fetch->receive) {
    gDebug << "***** CTextSegmentElem::AddSegmentNet no server binding" << DEBUG_ENDL;
    return true;
  }
  LoadTownAlphabet(owner->mAlphabet, fetch->alphabetFile);
  const std::string path = TownTileRequest(fetch->serverScript, x, y, level, fetch->language.load());
  int length = 0;
  char* reply = fetch->receive(path.c_str(), &length);
  if (!reply) {
    gDebug << "***** CTextSegmentElem::AddSegmentNet MessageData = NULL" << DEBUG_ENDL;
    return true;
  }
  TakeReply(reinterpret_cast<const uint8_t*>(reply), length > 0 ? static_cast<size_t>(length) : 0, owner->mAlphabet,
            gTownFont, fetch->dumpFolder);
  if (fetch->release) fetch->release(reply);
  return true;
}

void CTextSegmentElem::ReleaseData() {
  // Pointers to these records, such as those in mDrawnTowns, are invalid from here on.
  mTowns.clear();
  mTowns.shrink_to_fit();
  mTownCount = 0;
  mAirports.clear();
  mAirports.shrink_to_fit();
  mFlughCount = 0;
}
