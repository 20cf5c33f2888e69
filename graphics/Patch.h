// A longitude-latitude rectangle on the globe's ellipsoid as a grid of vertices, and the textured
// patch drawables built on it.
//
// Frame: a point at latitude phi and longitude lambda lies at (-a cos phi cos lambda, b sin phi,
// a cos phi sin lambda). A grid point is made from the polar angle theta (pi/2 at the north pole)
// and the turning angle psi about the y axis: (cos theta a, sin theta b, 0) turned by psi, which is
// (a cos theta cos psi, b sin theta, a cos theta sin psi); so psi = pi - lambda.
#pragma once

#include "base/List.h"
#include "graphics/GLObject.h"
#include "graphics/VertexArrays.h"

// Globe units per metre of height: 25 units stand for 6372.5 km.
constexpr double HEIGHT_UNITS_PER_METRE = 1.0 / 254900.0;

class CGL_Patch {
 public:
  float mRadiusA = 0;  // equatorial radius (x and z)
  float mRadiusB = 0;  // polar radius (y)
  int mPsegS = 0;      // grid columns (along longitude)
  int mPsegT = 0;      // grid rows (along latitude)

  // Most points a patch of 16-bit indices holds.
  static constexpr int MAX_POINTS = 65536;

  // Builds the grid of columns x rows in scratch arrays and draws it as triangle strips. Mode 0:
  // vertices, normals and texture coordinates; 2: vertices and normals; other: vertices only. The
  // caller enables the matching client arrays and binds the texture.
  void Draw(double psi0, double theta0, double dPsi, double dTheta, int columns, int rows, int mode);
  // The same grid in floats, in immediate mode, vertices only (the picking passes).
  void DrawImmediate(float psi0, float theta0, float dPsi, float dTheta, int columns, int rows);
  // Builds the grid of mPsegS x mPsegT into out; heights (metres, in grid order) raise the points by
  // height / 254900 x factor; a turn (radians) turns the vertices about the patch centre.
  void MakeArrays(CVertexArrays<double>& out, double psi0, double theta0, double dPsi, double dTheta,
                  double turn, const short* heights, double factor, bool verticesOnly);
  // Draws arrays made by MakeArrays as mPsegS strips.
  void DrawArrays(const CVertexArrays<double>& arrays, bool verticesOnly);
};

// A moving drawable carrying one textured patch centred on latitude 0 and longitude 0 of its own
// frame; its object and motion matrices place and move it.
class CGL_TexturePatch : public CGL_MovedObject, public CGL_Patch {
 public:
  CGL_TexturePatch() = default;

  // Loads the texture (no file: the alpha picture as an alpha-only texture; both: picture with
  // alpha; file only: the picture) and stores the shape; extents in degrees.
  void Init(const char* file, const char* alphaFile, float radiusA, float radiusB, float extentLon,
            float extentLat, int segmentsLon, int segmentsLat);
  void MakeObject() override;
  using CGL_MovedObject::Draw;  // the drawable's Draw; the patch grid's is CGL_Patch::Draw

  float mExtentLon = 0;  // radians
  float mExtentLat = 0;
  int mPatchSegmentsLon = 0;
  int mPatchSegmentsLat = 0;
};

class CGL_TexturePatchElem : public CGL_TexturePatch, public CListElem<CGL_TexturePatchElem> {};
class CGL_TexturePatchList : public CList<CGL_TexturePatchElem> {};

// A texture patch whose pictures are frames of an animation.
class CGL_TextureAnimation : public CGL_TexturePatch {
 public:
  char* mFramePrefix = nullptr;  // frame names: prefix + number + extension
  char* mFrameExtension = nullptr;
  int mFrame = 0;
  int mFrameCount = 0;
  float mFramePos = 0;
  float mFrameStep = 0;
};
