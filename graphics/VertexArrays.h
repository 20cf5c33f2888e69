// Scratch vertex arrays that patches fill before drawing, and an owning list of them.
#pragma once
#include <cstdint>

#include "base/List.h"
#include "graphics/GLHeaders.h"

// Patches of doubles use 16-bit indices, the relief patch (floats) 32-bit ones.
template <class T>
struct SVertexIndex {
  using Type = GLushort;
  static constexpr GLenum kGLType = GL_UNSIGNED_SHORT;
};
template <>
struct SVertexIndex<float> {
  using Type = GLuint;
  static constexpr GLenum kGLType = GL_UNSIGNED_INT;
};

template <class T>
class CVertexArrays {
 public:
  using Index = typename SVertexIndex<T>::Type;

  CVertexArrays() = default;
  ~CVertexArrays() { Free(); }
  CVertexArrays(const CVertexArrays&) = delete;
  CVertexArrays& operator=(const CVertexArrays&) = delete;

  void Free() {
    delete[] mVertices;
    delete[] mNormals;
    delete[] mTexCoords;
    delete[] mIndices;
    delete[] mFurther;
    mVertices = nullptr;
    mNormals = nullptr;
    mTexCoords = nullptr;
    mIndices = nullptr;
    mFurther = nullptr;
    mVertexCount = 0;
    mIndexCount = 0;
  }

  T* mVertices = nullptr;        // 3 per point
  T* mNormals = nullptr;         // 3 per point
  float* mTexCoords = nullptr;   // 2 per point
  Index* mIndices = nullptr;
  T* mFurther = nullptr;
  int mVertexCount = 0;          // points held
  int mIndexCount = 0;           // indices the index array holds
};

template <class T>
class CArrayListElem : public CVertexArrays<T>, public CListElem<CArrayListElem<T>> {};

template <class T>
class CArrayList : public CList<CArrayListElem<T>> {};
