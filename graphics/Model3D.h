// 3D models: the model file (".3dl"), the model drawable compiled into one display list, the shared
// list of model textures, and the list of placed models.
//
// Model file, little-endian: a 20-byte header (8 bytes, vertex chunk count, material count, flags);
// per material a 60-byte record (colour RGBA at 12, transparency at 52, name length at 56) and the
// texture name; per chunk a 24-byte header (flags at 8, bit 2 texture coordinates; material index,
// index count m, vertex count n) and n positions, n normals, optional n texture coordinates (float32)
// and m uint16 vertex indices.
#pragma once
#include <cstdint>
#include <string>

#include "base/List.h"
#include "graphics/GLObject.h"

struct S3DMaterial {
  static constexpr int RECORD_SIZE = 60;
  static constexpr int MAX_NAME = 255;

  uint8_t mRecord[RECORD_SIZE];  // as stored in the file
  std::string mTextureName;      // relative to the model file's folder; empty for none

  float Color(int i) const;  // red, green, blue, alpha
  float Transparency() const;
  // The alpha of the drawn colour: 1 - t / 36 for a transparency t above 0, else 1.
  float Alpha() const;
};

// One vertex chunk of a model: its arrays, owned.
struct C3DChunk : public CListElem<C3DChunk> {
  C3DChunk() = default;
  ~C3DChunk();
  C3DChunk(const C3DChunk&) = delete;
  C3DChunk& operator=(const C3DChunk&) = delete;

  float* mPositions = nullptr;  // 3 per vertex
  float* mNormals = nullptr;    // 3 per vertex
  float* mTexCoords = nullptr;  // 2 per vertex, or null
  uint16_t* mIndices = nullptr;
  int32_t mVertexCount = 0;
  int32_t mIndexCount = 0;
  int32_t mMaterial = 0;
  float mColor[3] = {0, 0, 0};
  float mAlpha = 1;
};

class CGL_3DObject : public CGL_MovedObject {
 public:
  static constexpr int HEADER_SIZE = 20;
  static constexpr int CHUNK_HEADER_SIZE = 24;
  static constexpr int FIRST_ID = 500000;

  CGL_3DObject() = default;
  ~CGL_3DObject() override;
  CGL_3DObject(const CGL_3DObject&) = delete;
  CGL_3DObject& operator=(const CGL_3DObject&) = delete;

  // Reads and checks the model file (header, materials and every chunk), gives the model its id and
  // loads the material textures. False, with nothing kept, when the file cannot be opened or does
  // not hold what its counts and indices say.
  bool OpenFile3D(const char* fileName);
  // The reading and checking of OpenFile3D without ids or textures.
  bool ReadFile3D(const char* fileName);
  // Emits the chunks (inside MakeDisplayList); a second call emits nothing.
  void MakeObject() override;
  void SetOverrideColor(float r, float g, float b, float a);

  // Models opened so far; the next model's id is FIRST_ID plus this.
  static int32_t sModelCount;

  const char* mFileName = nullptr;  // the caller's text
  float mScale = 1;
  S3DMaterial* mMaterials = nullptr;
  int32_t* mTextureIds = nullptr;  // per material, -1 for none
  bool mFileOpen = false;          // read and not yet emitted
  uint8_t mHeader[HEADER_SIZE] = {};
  int32_t mChunkCount = 0;
  int32_t mMaterialCount = 0;
  int32_t mHeaderFlags = 0;
  CList<C3DChunk> mChunks;
  float mOverrideColor[4] = {0, 0, 0, 1};

 private:
  void Clear();
};

struct CGL_TextureElem : public CListElem<CGL_TextureElem> {
  GLuint mId = 0;
  std::string mFileName;
  int mWidth = 0;
  int mHeight = 0;
};

// The textures of all models, each picture file loaded once.
class CGL_TextureList : public CList<CGL_TextureElem> {
 public:
  // The id of the texture loaded from exactly this name, else a newly loaded one; 0 when the
  // picture cannot be read.
  GLuint NewTexture(const char* fileName);
  // Uploads rows of 3 (RGB) or 4 (RGBA) bytes per pixel, the bottom row first, as a new model
  // texture; its id.
  GLuint AddTexture(const char* fileName, const unsigned char* pixels, int width, int height, int bytesPerPixel = 3);
};

extern CGL_TextureList gTextureList;

// Reads a model texture picture into a new buffer, the bottom row first: RGB rows (3 bytes per
// pixel), or RGBA rows (4) for a ".c32" picture; bytesPerPixel tells which. Null when it cannot be
// read.
unsigned char* ReadModelPicture(const char* fileName, int32_t& width, int32_t& height, int32_t& bytesPerPixel);

class C3DObjectListElem : public CListElem<C3DObjectListElem>, public CGL_3DObject {
 public:
  C3DObjectListElem();

  int32_t mKindNumber = 0;
  int32_t mElemFlags = 0;
  std::string mName;
  float mSizes[3] = {0, 0, 0};
  float mRadius = 0;  // the radius of an animated model's path, in globe units
  // Where the placing code put the model, degrees.
  double mLongitude = 0;
  double mLatitude = 0;
};

class C3DObjectList : public CList<C3DObjectListElem> {
 public:
  // A new element at the end of the list (counted); the list owns it. CList::Delete unlinks and
  // destroys one.
  C3DObjectListElem* AddNew() { return AddTail(); }
  // Draws every built element from the newest to the oldest with its motion and object matrices.
  void DrawObjectList1();
  C3DObjectListElem* FindById(int32_t id);
};
