// Fuzz target: model files (header, materials with texture names, vertex chunks with their indices).
// The reader's check runs without textures and display lists; every index it accepts is touched.
#include "graphics/Model3D.h"
#include "tests/graphics/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzinput::Store(data, size)) return 0;
  CGL_3DObject model;
  if (!model.ReadFile3D(fuzzinput::Path().c_str())) return 0;
  volatile float sum = 0;
  for (C3DChunk* c = model.mChunks.mFirst; c; c = c->GetNextElem()) {
    const S3DMaterial& m = model.mMaterials[c->mMaterial];
    sum = sum + m.Alpha() + c->mColor[0];
    for (int32_t i = 0; i < c->mIndexCount; ++i) {
      const int v = c->mIndices[i];
      sum = sum + c->mPositions[3 * v + 2] + c->mNormals[3 * v + 2] + (c->mTexCoords ? c->mTexCoords[2 * v + 1] : 0);
    }
  }
  return 0;
}
