// Button identifiers and the two built-in tables that map interface element names to them.
//
// The interface library knows its elements only by name; the command dispatcher works on
// identifiers 0 to 249. A name table is an array of rows {name, identifier} ended by a row whose
// name is null. The names are byte strings in UTF-8 ("LegKan\xC3\xA4leBt"), byte for byte the element
// names of the UI description; a name spelled with a Windows-1252 umlaut is a different name.
#pragma once
#include <cstdint>
#include <map>
#include <string>

// The identifiers that the tables give a name. An element name that is no C++ identifier is
// transliterated: umlauts as ae, oe, ue, "ß" as ss, "-" as "_", "%" as "Proz", and a leading digit
// gets "Id" in front ("0%Bt" is Id0ProzBt). Several names can share one identifier. The first row of
// "NeutralKbt" (77) has no member: the later row (95) is the one the name finds.
enum EButtonId : int32_t {
  LegGradnetzBt = 0, LegNebenflBt = 5, LegStaatsGrBt = 9, LegOrtsnamenBt = 10, InteraktSwBt = 15, LegRegionGrBt = 18,
  LegUrbanBt = 19, LegAutobahnBt = 22, LegFernstrBt = 23, LegHauptstrBt = 24, LegSonstigeBt = 25, LegEinbahnBt = 27,
  Leg3MillionBt = 28, Leg1bis3MillBt = 29, Leg500000Bt = 30, Leg100000Bt = 31, Leg20000Bt = 32, LegU20000Bt = 33,
  LegFlughaefenBt = 34, PhysischKbt = 35, SmTerraxPhyBt = 35, SatbildBt = 36, SmTerraxSatBt = 36, BodenbedBt = 38,
  PolitischKbt = 41, LegMeerBodNaBt = 44, LegStaatsNaBt = 45, LegRegionNaBt = 46, LegLandschNaBt = 48,
  LegGewaessNaBt = 49, LegBergMeerBt = 50, LegKanaeleBt = 52, LegMeeresNaBt = 53, LegCapitals1Bt = 61,
  LegCapitals2Bt = 62, LoxodromBt = 71, OrthodromBt = 72, GrosskreisBt = 73, KilometerBt = 74, MeilenBt = 75,
  JaButton = 78, NeinButton = 79, ResetAngleBt = 80, FlightButton = 81, CloseFlugBt = 82, ProfileButton = 83,
  ResetNorthBt = 84, SmNordBt = 84, SymbSuchenBt = 85, HilfeButton = 86, CloseButton = 87, AlbumButton = 88,
  SmSortPageBt = 89, SortPageBt = 89, SmSortAlphaBt = 90, SortAlphaBt = 90, AlleAusBt = 91, SmAlleAusBt = 91,
  SmFallAusBt = 91, BoxButton = 94, NeutralKbt = 95, RahmenButton = 96, UpdateButton = 97, PrintScreenBt = 98,
  OptionenButton = 99, DateiButton = 100, LexikonBt = 101, SuchmaschineBt = 102, StadtplanBt = 103, WetterBt = 104,
  MeasureButton = 105, TextButton = 107, PenButton = 108, LineButton = 109, TrashButton = 110, ArrowButton = 111,
  FarbeBt_Pen = 112, FarbeBt_Line = 113, StaerkeBt_Pen = 114, StaerkeBt_Line = 115, TranspBt_Pen = 116,
  TranspBt_Line = 117, Id0ProzBt = 118, Id10ProzBt = 119, Id20ProzBt = 120, Id30ProzBt = 121, Id40ProzBt = 122,
  Id50ProzBt = 123, Id60ProzBt = 124, Id70ProzBt = 125, Id80ProzBt = 126, Id90ProzBt = 127, Id1pxBt = 129,
  Id2pxBt = 130, Id3pxBt = 131, Id4pxBt = 132, RotBt = 133, GruenBt = 134, BlauBt = 135, YellowBt = 136,
  ViolettBt = 137, TurkisBt = 138, RotBt50 = 139, GruenBt50 = 140, Prof100ProzBt = 141, Prof200ProzBt = 142,
  Prof300ProzBt = 143, Prof400ProzBt = 144, TerraxenButtonSB = 145, GradEingabeBt = 146, OkButtonGE = 147,
  CancelButtonGE = 148, TransCloseBt = 149, PfeilLinksBt = 150, PfeilRechtsBt = 151, PfeilObenBt = 152,
  PfeilUntenBt = 153, MoveModusBt = 154, TurnModusBt = 155, BT_ZOOM_SB = 156, SmZoomBt = 156, BT_KIPP_SB = 157,
  SmKippBt = 157, SmTranspBt = 158, SuchOkButton = 159, StartVersionBt = 161, SaveScreenBt = 163, LinkZusatzBt = 164,
  SzenenButton = 165, SzeneSaveBt = 166, CancelButtonSa = 167, SzSortAlphaBt = 168, SzSortTimeBt = 169,
  EigeneSzenenBt = 170, VelmoraSzenenBt = 171, SzLoeschBt = 172, MinoStiftBt = 173, MinoPfeilBt = 174,
  MnkStiftDrawBt = 175, MnkStiftLineBt = 176, MnkStiftPolyBt = 177, MnkStiftFillBt = 178, MinoTextBt = 179,
  AddLayoutTextBt = 180, MinoMessBt = 181, MinoSignBt = 182, MinoMuellBt = 183, MinoTRButton = 184,
  MinoTLButton = 185, MinoSMButton = 186, MinoSPButton = 187, MnkFarbWahlBt = 188, MnkSchulSuchBt = 189,
  UsrColBt01 = 190, UsrColBt02 = 191, UsrColBt03 = 192, UsrColBt04 = 193, UsrColBt05 = 194, UsrColBt06 = 195,
  UsrColBt07 = 196, UsrColBt08 = 197, UsrColBt09 = 198, UsrColBt10 = 199, UsrColBt11 = 200, UsrColBt12 = 201,
  UsrColBt13 = 202, UsrColBt14 = 203, UsrColBt15 = 204, UsrColBt16 = 205, SelectLegUsrBt = 206, SelectLegStdBt = 207,
  UsrDelBt01 = 209, UsrDelBt02 = 210, UsrDelBt03 = 211, UsrDelBt04 = 212, UsrDelBt05 = 213, UsrDelBt06 = 214,
  UsrDelBt07 = 215, UsrDelBt08 = 216, UsrDelBt09 = 217, UsrDelBt10 = 218, UsrDelBt11 = 219, UsrDelBt12 = 220,
  UsrDelBt13 = 221, UsrDelBt14 = 222, UsrDelBt15 = 223, UsrDelBt16 = 224, UsrColClose = 225, UsrLegGreyBt = 226,
  MnkSignCloseBt = 227, MnkTextCloseBt = 228, SmPhySatBt = 229, SmTrashAllBt = 230, SmTrashLastBt = 231,
  SmNeuLinieBt = 232, SmWorldBt = 235, SmStiftBt = 236, SmColorSelBt = 237, SmBackBt = 238, SmLineBt1 = 239,
  SmLineBt2 = 240, SmLineBt3 = 241, SmLineBt4 = 242, SmLineBt5 = 243, SmLineBt6 = 244, SmDeleteBt = 245,
  SmMenuBt = 246, SmSucheBt = 247, SmKartenBt = 248, SmMenuCloseBt = 249,
};

// The identifiers run from 0 to kButtonIdCount - 1.
constexpr int32_t kButtonIdCount = 250;

// One row of a name table.
struct SButtonName {
  const char* mName;  // null ends the table
  int32_t mId;
};

// Table 1: the legend and map buttons. Table 2: all other buttons.
extern const SButtonName kLegendButtonTable[];
extern const SButtonName kMainButtonTable[];

// A two-way map between names and identifiers: name to identifier + 1 (so that a missing name
// reads 0) and identifier to name.
class CStringMap {
 public:
  using NameMap = std::map<std::string, int32_t>;
  using IdMap = std::map<int32_t, std::string>;

  // Fills the map from a name table, row by row: the later row of a name wins its value, the
  // earlier row of an identifier keeps its name. Applying the same table again changes nothing.
  void AddTable(const SButtonName* table);

  // The node of the name, or NameEnd().
  NameMap::const_iterator Find(const std::string& name) const { return mValueByName.find(name); }
  NameMap::const_iterator NameEnd() const { return mValueByName.end(); }
  // The node of the identifier, or IdEnd().
  IdMap::const_iterator FindId(int32_t id) const { return mNameById.find(id); }
  IdMap::const_iterator IdEnd() const { return mNameById.end(); }

  // Every name with its identifier + 1, in name order.
  const NameMap& Names() const { return mValueByName; }

 private:
  NameMap mValueByName;
  IdMap mNameById;
};

// The globe's two button maps: the legend map from table 1, the main map from table 2.
class CButtonMaps {
 public:
  void InitButtonMapLegend() { mLegendMap.AddTable(kLegendButtonTable); }
  void InitButtonMapMain() { mMainMap.AddTable(kMainButtonTable); }

  // The identifier of a clicked element: the legend map first, then the main map; -1 when neither
  // holds the name (the click then does nothing further).
  int32_t IdOfClickedName(const std::string& name) const;

  CStringMap mLegendMap;
  CStringMap mMainMap;
};
