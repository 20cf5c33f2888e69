// The base map cut into a grid of patch textures: the coarsest picture of the Earth, drawn by the
// level-0 earth one patch per tile.
#include <cstring>
#include <memory>
#include <vector>

#include "base/Debug.h"
#include "base/GraflibJpeg.h"
#include "globe/Terrax.h"
#include "graphics/Texture.h"

namespace {

// The picture as RGB rows, top row first; false for a file that cannot be read or is no RGB picture
// (a grey JPEG has one byte per pixel and would be read past its end).
bool ReadBaseMap(const char* file, CGraflibJpeg& picture) {
  if (!file || !picture.Read(file)) return false;
  if (picture.mData && picture.mBits == 24 && picture.mWidth > 0 && picture.mHeight > 0) return true;
  delete[] picture.mData;
  picture.mData = nullptr;
  return false;
}

// Patch (row r, column c) of pw x ph pixels into patch, tightly packed rows.
void CutPatch(const CGraflibJpeg& picture, int r, int c, int pw, int ph, std::vector<unsigned char>& patch) {
  const size_t rowBytes = static_cast<size_t>(pw) * 3;
  for (int line = 0; line < ph; ++line) {
    const size_t source = (static_cast<size_t>(r) * ph + line) * static_cast<size_t>(picture.mWidth) * 3 +
                          static_cast<size_t>(c) * pw * 3;
    std::memcpy(&patch[line * rowBytes], picture.mData + source, rowBytes);
  }
}

}  // namespace

GLuint* C3DTerrax::CreateSplitTextures(const char* file, int columns, int rows, const STextureParams& params) {
  gDebug << "C3DTerrax::CreateSplitTextures start " << (file ? file : "") << DEBUG_ENDL;
  const int count = columns > 0 && rows > 0 ? columns * rows : 0;
  GLuint* names = new GLuint[count > 0 ? count : 1]();
  CGraflibJpeg picture;
  if (count == 0 || !ReadBaseMap(file, picture)) {
    gDebug << "***** File not found in  C3DTerrax::CreateSplitTextures: " << (file ? file : "") << DEBUG_ENDL;
  } else {
    const int pw = picture.mWidth / columns;
    const int ph = picture.mHeight / rows;
    gDebug << " PatchWidth =" << pw << DEBUG_ENDL << " PatchHeight=" << ph << DEBUG_ENDL << " PicWidth   ="
           << picture.mWidth << DEBUG_ENDL << " PicHeight  =" << picture.mHeight << DEBUG_ENDL;
    if (pw > 0 && ph > 0) {
      std::vector<unsigned char> patch(static_cast<size_t>(pw) * ph * 3);
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
          CutPatch(picture, r, c, pw, ph, patch);
          GLuint name = 0;
          glGenTextures(1, &name);
          glBindTexture(GL_TEXTURE_2D, name);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, params.mMagFilter);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, params.mMinFilter);
          SetTextureClamping();
          // Rows of pw x 3 bytes need not be a multiple of 4.
          glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
          glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, pw, ph, 0, GL_RGB, GL_UNSIGNED_BYTE, patch.data());
          glBindTexture(GL_TEXTURE_2D, 0);
          names[r * columns + c] = name;
        }
      }
    }
  }
  delete[] picture.mData;
  picture.mData = nullptr;
  gDebug << " C3DTerrax::CreateSplitTextures OK" << DEBUG_ENDL;
  return names;
}

void C3DTerrax::ReplaceSplitTextures(const char* file, GLuint* textures, int columns, int rows) {
  gDebug << "C3DTerrax::ReplaceSplitTextures start " << (file ? file : "") << DEBUG_ENDL;
  CGraflibJpeg picture;
  if (!textures || columns <= 0 || rows <= 0 || !ReadBaseMap(file, picture)) {
    gDebug << "***** File not found in  C3DTerrax::ReplaceSplitTextures: " << (file ? file : "") << DEBUG_ENDL;
    gDebug << " C3DTerrax::ReplaceSplitTextures OK" << DEBUG_ENDL;
    return;
  }
  const int pw = picture.mWidth / columns;
  const int ph = picture.mHeight / rows;
  if (pw > 0 && ph > 0) {
    std::vector<unsigned char> patch(static_cast<size_t>(pw) * ph * 3);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        CutPatch(picture, r, c, pw, ph, patch);
        GLuint& name = textures[r * columns + c];
        GLint width = 0;
        GLint height = 0;
        if (name) {
          glBindTexture(GL_TEXTURE_2D, name);
          glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
          glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        } else {
          // The start-up had no base map: the textures are made now, under the names the level-0
          // earth draws with.
          glGenTextures(1, &name);
          glBindTexture(GL_TEXTURE_2D, name);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mBaseTextureParams.mMagFilter);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mBaseTextureParams.mMinFilter);
          SetTextureClamping();
        }
        if (width == pw && height == ph) {
          glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pw, ph, GL_RGB, GL_UNSIGNED_BYTE, patch.data());
        } else {
          // A picture of another size re-specifies the texture: a partial update would leave the
          // old picture's rest, and a larger one would not fit.
          glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, pw, ph, 0, GL_RGB, GL_UNSIGNED_BYTE, patch.data());
        }
        glBindTexture(GL_TEXTURE_2D, 0);
      }
    }
  }
  delete[] picture.mData;
  picture.mData = nullptr;
  gDebug << " C3DTerrax::ReplaceSplitTextures OK" << DEBUG_ENDL;
}
