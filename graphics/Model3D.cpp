/*
 * Loads model files into memory, turns them into OpenGL draw commands and draws the placed models.
 * OpenFile3D has ReadFile3D check and copy the file into materials and chunks, then gives the
 * model an id and gets its textures from the shared gTextureList. MakeObject needs that successful
 * read and a current OpenGL context; it sends the chunks to OpenGL once, with mFileOpen as the
 * latch between the two. DrawObjectList1 afterwards draws just the elements whose built flag is
 * set.
 */
#include "graphics/Model3D.h"

#include <cstring>

#include "base/Debug.h"
#include "base/LittleEndian.h"
#include "graphics/Host.h"

int32_t CGL_3DObject::sModelCount = 0;
CGL_TextureList gTextureList;

float S3DMaterial::Color(int i) const { return le::F32(mRecord + 12 + 4 * i); }
float S3DMaterial::Transparency() const { return le::F32(mRecord + 52); }
// A transparency of 9 gives 1 - 9 / 36 = 0.75, and 36 gives 0, fully transparent.
float S3DMaterial::Alpha() const {
  const float t = Transparency();
  return t > 0 ? 1.0f - t / 36.0f : 1.0f;
}

C3DChunk::~C3DChunk() {
  delete[] mPositions;
  delete[] mNormals;
  delete[] mTexCoords;
  delete[] mIndices;
}

CGL_3DObject::~CGL_3DObject() { Clear(); }

// Runs before each read, after a failed one and on destruction, so the pointers are nulled to make
// a repeat harmless. The textures themselves stay loaded, since they belong to gTextureList and
// other models may share them.
void CGL_3DObject::Clear() {
  delete[] mMaterials;
  delete[] mTextureIds;
  mMaterials = nullptr;
  mTextureIds = nullptr;
  mChunks.RemoveAll();
  mChunkCount = 0;
  mMaterialCount = 0;
  mHeaderFlags = 0;
  mFileOpen = false;
}

namespace {

// The count is 64-bit because callers pass three times a 32-bit vertex count, which could overflow
// an int32_t.
bool ReadFloats(CLEReader& r, float* out, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    if (!r.F32(out[i])) return false;
  }
  return true;
}

}  // namespace

bool CGL_3DObject::ReadFile3D(const char* fileName) {
  Clear();
  CFileIO f;
  if (!fileName || !f.OpenFileRead(fileName)) return false;
  CLEReader r(f);
  // Failures past the opening of the file leave through here, so a half-read model is never kept.
  auto fail = [&](const char* why) {
    gDebug << "***** CGL_3DObject::OpenFile3D " << why << ": " << fileName << DEBUG_ENDL;
    Clear();
    return false;
  };
  if (!r.Bytes(mHeader, HEADER_SIZE)) return fail("no header");
  mChunkCount = le::I32(mHeader + 8);
  mMaterialCount = le::I32(mHeader + 12);
  mHeaderFlags = le::I32(mHeader + 16);
  if (mChunkCount < 0 || mMaterialCount < 0) return fail("negative count");
  // Tests the smallest size the counts allow before allocating for them: 2 materials and 3 chunks
  // need at least 2 x 60 + 3 x 24 = 192 bytes after the header. The products are 64-bit so that
  // huge counts cannot wrap round and pass.
  if (static_cast<int64_t>(mMaterialCount) * S3DMaterial::RECORD_SIZE +
          static_cast<int64_t>(mChunkCount) * CHUNK_HEADER_SIZE >
      r.BytesLeft())
    return fail("counts beyond the file");

  mMaterials = new S3DMaterial[mMaterialCount > 0 ? mMaterialCount : 1];
  for (int32_t i = 0; i < mMaterialCount; ++i) {
    S3DMaterial& m = mMaterials[i];
    if (!r.Bytes(m.mRecord, S3DMaterial::RECORD_SIZE)) return fail("material cut short");
    const int32_t length = le::I32(m.mRecord + 56);
    if (length < 0 || length > S3DMaterial::MAX_NAME || length > r.BytesLeft()) return fail("bad texture name length");
    // The stored name has no terminating zero, so its length goes along to assign. The check above
    // keeps the length within this buffer.
    char name[S3DMaterial::MAX_NAME];
    if (!r.Bytes(name, static_cast<size_t>(length))) return fail("texture name cut short");
    m.mTextureName.assign(name, static_cast<size_t>(length));
  }

  for (int32_t c = 0; c < mChunkCount; ++c) {
    uint8_t header[CHUNK_HEADER_SIZE];
    if (!r.Bytes(header, CHUNK_HEADER_SIZE)) return fail("chunk cut short");
    const int32_t flags = le::I32(header + 8);
    const int32_t material = le::I32(header + 12);
    const int32_t indexCount = le::I32(header + 16);
    const int32_t vertexCount = le::I32(header + 20);
    const bool textured = (flags & 4) != 0;
    // With no materials this rejects any chunk, so a file without materials passes only if it has
    // no chunks either.
    if (material < 0 || material >= mMaterialCount) return fail("material index out of range");
    if (indexCount < 0 || vertexCount < 0) return fail("negative chunk count");
    // A vertex takes 24 bytes for position and normal, or 32 with texture coordinates. A textured
    // chunk of 4 vertices and 6 indices needs 4 x 32 + 6 x 2 = 140 bytes.
    const int64_t bytes =
        static_cast<int64_t>(vertexCount) * (textured ? 32 : 24) + static_cast<int64_t>(indexCount) * 2;
    if (bytes > r.BytesLeft()) return fail("chunk beyond the file");

    // The chunk joins the list before its arrays are filled, so that Clear also releases it when a
    // later read fails.
    C3DChunk* chunk = mChunks.AddTail();
    chunk->mMaterial = material;
    chunk->mVertexCount = vertexCount;
    chunk->mIndexCount = indexCount;
    chunk->mPositions = new float[3 * static_cast<size_t>(vertexCount) + 1];
    chunk->mNormals = new float[3 * static_cast<size_t>(vertexCount) + 1];
    if (textured) chunk->mTexCoords = new float[2 * static_cast<size_t>(vertexCount) + 1];
    chunk->mIndices = new uint16_t[static_cast<size_t>(indexCount) + 1];
    if (!ReadFloats(r, chunk->mPositions, 3LL * vertexCount) || !ReadFloats(r, chunk->mNormals, 3LL * vertexCount) ||
        (textured && !ReadFloats(r, chunk->mTexCoords, 2LL * vertexCount)))
      return fail("chunk arrays cut short");
    for (int32_t i = 0; i < indexCount; ++i) {
      if (!r.U16(chunk->mIndices[i])) return fail("indices cut short");
      // OpenGL does not check indices against the arrays, so one equal to or above the vertex
      // count would make glDrawElements read past their end.
      if (chunk->mIndices[i] >= vertexCount) return fail("vertex index out of range");
    }
    // The chunk takes its alpha from the material's transparency, not from the fourth colour value
    // of the record.
    const S3DMaterial& m = mMaterials[material];
    for (int k = 0; k < 3; ++k) chunk->mColor[k] = m.Color(k);
    chunk->mAlpha = m.Alpha();
  }
  mFileOpen = true;
  return true;
}

bool CGL_3DObject::OpenFile3D(const char* fileName) {
  gDebug << "CGL_3DObject::OpenFile3D START file=" << (fileName ? fileName : "") << DEBUG_ENDL;
  if (!ReadFile3D(fileName)) return false;
  // Only the pointer is kept, so the caller's text must live as long as mFileName is used.
  mFileName = fileName;
  gDebug << "  Header.mCntChkVertex  =" << mChunkCount << DEBUG_ENDL;
  gDebug << "  Header.mCntChkMaterial=" << mMaterialCount << DEBUG_ENDL;
  gDebug << "  Header.mFlags         =" << mHeaderFlags << DEBUG_ENDL;
  mTextureIds = new int32_t[mMaterialCount > 0 ? mMaterialCount : 1];
  // The count rises only after a successful read, so a rejected file uses up no id: the first
  // model opened gets 500000, the next 500001.
  mObjectId = FIRST_ID + sModelCount;
  ++sModelCount;

  // The folder of the model file, up to and including its last separator.
  std::string folder(fileName);
  // Accepts both kinds of separator: "data/a.3dl" gives "data/", while a bare "a.3dl" gives an
  // empty folder and leaves the texture name as it stands.
  const size_t cut = folder.find_last_of("\\/");
  folder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
  for (int32_t i = 0; i < mMaterialCount; ++i) {
    const S3DMaterial& m = mMaterials[i];
    if (m.mTextureName.empty()) {
      // A negative id makes MakeObject draw this material's chunks without texturing.
      mTextureIds[i] = -1;
      continue;
    }
    const std::string path = folder + m.mTextureName;
    gDebug << "Texturefile=" << path.c_str() << DEBUG_ENDL;
    mTextureIds[i] = static_cast<int32_t>(gTextureList.NewTexture(path.c_str()));
    mArrayFlags |= ARRAY_TEXCOORD;
    gDebug << "Read Texture ok" << DEBUG_ENDL;
  }
  gDebug << "CGL_3DObject::OpenFile3D OK" << DEBUG_ENDL;
  return true;
}

// Must run with the vertex and normal arrays already enabled, as only the texture coordinate array
// is switched here. Clearing mFileOpen at the end matters because the positions are scaled in
// place: a second run would apply mScale twice.
void CGL_3DObject::MakeObject() {
  if (!mFileOpen) {
    gDebug << "***** CGL_3DObject::MakeObject Datei nicht ge\xF6"
              "ffnet"
           << DEBUG_ENDL;
    return;
  }
  glEnable(GL_BLEND);
  int64_t indices = 0;
  for (C3DChunk* chunk = mChunks.mFirst; chunk; chunk = chunk->GetNextElem()) {
    for (int64_t i = 0; i < 3LL * chunk->mVertexCount; ++i) chunk->mPositions[i] *= mScale;
    const S3DMaterial& m = mMaterials[chunk->mMaterial];
    const int32_t texture = mTextureIds ? mTextureIds[chunk->mMaterial] : -1;
    if (texture >= 0) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    }
    const GLfloat materialColour[4] = {m.Color(0), m.Color(1), m.Color(2), m.Color(3)};
    SetMaterialColor(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, materialColour);
    const GLfloat chunkColour[4] = {chunk->mColor[0], chunk->mColor[1], chunk->mColor[2], chunk->mAlpha};
    SetMaterialColor(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, chunkColour);
    glVertexPointer(3, GL_FLOAT, 0, chunk->mPositions);
    glNormalPointer(GL_FLOAT, 0, chunk->mNormals);
    // A chunk without texture coordinates must not read another chunk's array.
    if (chunk->mTexCoords) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, 0, chunk->mTexCoords);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // OpenGL fetches the vertices from the chunk's arrays during this call. In a display list they
    // are copied at this moment, so later changes to the arrays do not show until the list is
    // compiled again.
    glDrawElements(GL_TRIANGLES, chunk->mIndexCount, GL_UNSIGNED_SHORT, chunk->mIndices);
    if (texture >= 0) glDisable(GL_TEXTURE_2D);
    indices += chunk->mIndexCount;
  }
  // The last chunk may have left the texture coordinate array on or off, so it is put back to what
  // mArrayFlags states.
  if (mArrayFlags & ARRAY_TEXCOORD)
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  else
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glMaterialfv(GL_FRONT, GL_AMBIENT, GraphicsHost().stdColor(0));
  glDisable(GL_BLEND);
  gDebug << "CGL_3DObject::MakeObject OK! Triangles=" << static_cast<long long>(indices / 3) << DEBUG_ENDL;
  mFileOpen = false;  // the model file is read once
}

void CGL_3DObject::SetOverrideColor(float r, float g, float b, float a) {
  mOverrideColor[0] = r;
  mOverrideColor[1] = g;
  mOverrideColor[2] = b;
  mOverrideColor[3] = a;
  mFlags |= OBJ_OVERRIDE_COLOR;
}

// Names are compared as exact text, so two spellings of one path load the picture twice. A picture
// that fails to load is not entered in the list, and the next request tries it again.
GLuint CGL_TextureList::NewTexture(const char* fileName) {
  if (!fileName) return 0;
  for (CGL_TextureElem* e = mFirst; e; e = e->GetNextElem()) {
    if (e->mFileName == fileName) {
      gDebug << "Textur bereits vorhanden" << DEBUG_ENDL;
      return e->mId;
    }
  }
  int32_t width = 0, height = 0, bytesPerPixel = 0;
  unsigned char* pixels = ReadModelPicture(fileName, width, height, bytesPerPixel);
  if (!pixels || width <= 0 || height <= 0) {
    delete[] pixels;
    gDebug << "***** CGL_TextureList::NewTexture nicht gefunden:" << fileName << DEBUG_ENDL;
    return 0;
  }
  const GLuint id = AddTexture(fileName, pixels, width, height, bytesPerPixel);
  // glTexImage2D has taken its own copy of the pixels, so the buffer can go.
  delete[] pixels;
  gDebug << "CGL_TextureList::NewTexture OK" << DEBUG_ENDL;
  return id;
}

// Does not look for an existing entry of the same name; NewTexture does that first. The new
// texture stays bound afterwards.
GLuint CGL_TextureList::AddTexture(const char* fileName, const unsigned char* pixels, int width, int height,
                                   int bytesPerPixel) {
  const GLenum format = bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
  CGL_TextureElem* e = AddTail();
  glGenTextures(1, &e->mId);
  glBindTexture(GL_TEXTURE_2D, e->mId);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // OpenGL's default minifying filter expects mipmaps. Only level 0 is uploaded, so without this
  // line the texture would be incomplete and not be applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  SetTextureClamping();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of width x 3 bytes need not be a multiple of 4
  glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  e->mWidth = width;
  e->mHeight = height;
  e->mFileName = fileName;
  return e->mId;
}

// OpenFile3D adds the texture coordinate flag to these two once a material names a texture.
C3DObjectListElem::C3DObjectListElem() { mArrayFlags = ARRAY_VERTEX | ARRAY_NORMAL; }

void C3DObjectList::DrawObjectList1() {
  for (C3DObjectListElem* e = mLast; e; e = e->GetPrevElem()) {
    if (!(e->mFlags & OBJ_BUILT)) continue;
    glPushMatrix();
    glMultMatrixd(e->mMotionMatrix);
    // The matrix multiplied last acts on the vertices first: mMatrix places the model, then
    // mMotionMatrix moves the placed result. Swapping the two lines would change where a moving
    // model appears. The push and pop keep one element's matrices from reaching the next.
    glMultMatrixd(e->mMatrix);
    e->Draw();
    glPopMatrix();
  }
}

// Searches from the oldest element and returns the first match, which the list still owns; null
// when no element has the id.
C3DObjectListElem* C3DObjectList::FindById(int32_t id) {
  for (C3DObjectListElem* e = mFirst; e; e = e->GetNextElem()) {
    if (e->mObjectId == id) return e;
  }
  return nullptr;
}
