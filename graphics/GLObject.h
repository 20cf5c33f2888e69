// The drawable base and the simple drawables: GLU spheres, moving objects, circles and arcs, the
// light drawable and its disk.
#pragma once

#include "graphics/GLHeaders.h"
#include "graphics/Geometry.h"
#include "graphics/Texture.h"

// State bits of a drawable; other bits belong to the code that sets them.
enum : unsigned {
  OBJ_BUILT = 1,             // a display list exists
  OBJ_VISIBLE = 2,
  OBJ_ANIMATED = 4,          // 3D models
  OBJ_ALPHA = 0x4000,        // the texture carries alpha: blend while drawing
  OBJ_OVERRIDE_COLOR = 0x20000,
};

// Client arrays enabled while a display list is compiled.
enum : unsigned { ARRAY_VERTEX = 1, ARRAY_NORMAL = 2, ARRAY_TEXCOORD = 4 };

// Sets a material colour and, since GL_COLOR_MATERIAL makes the current colour override the
// diffuse and ambient material, the current colour too: the drawable shows the colour given.
void SetMaterialColor(GLenum face, GLenum pname, const GLfloat* rgba);

// The drawable base. The destructor releases neither the display list nor the texture: owners
// call DeleteList and DeleteTexture themselves.
class CGL_Object : public CGL_Texture, public CGL_MatObject<double> {
 public:
  CGL_Object();
  virtual ~CGL_Object() = default;

  // Emits the geometry; nothing in the base.
  virtual void MakeObject() {}
  // Calls the display list when it is built and visible.
  virtual void Draw();

  // Resets the object matrix, compiles MakeObject into a new list, and sets built and visible.
  void MakeDisplayList();
  void CallList();
  void DeleteList();
  void SetColor(float r, float g, float b, float a);

  unsigned mFlags;
  int mObjectId;
  GLuint mListId;
  unsigned mArrayFlags;
  float mColor[4];
};

// glNormal of the unit vector from centre to point, then glVertex of the point.
void EmitSphereVertex(const double centre[3], const double point[3]);

class CGL_GLU_Object : public CGL_Object {
 public:
  CGL_GLU_Object();
  ~CGL_GLU_Object() override;
  CGL_GLU_Object(const CGL_GLU_Object&) = delete;
  CGL_GLU_Object& operator=(const CGL_GLU_Object&) = delete;

  void InitQuadric(GLenum orientation, GLenum drawStyle, GLenum normals, bool texture);

  GLUquadric* mQuadric;
};

class CGL_Sphere : public CGL_GLU_Object {
 public:
  CGL_Sphere();

  // A textured sphere: picture and alpha picture, an alpha picture alone, or a picture alone.
  void CreateTexturedSphere(float radius, int slices, int stacks, const char* file, const char* alphaFile);
  void MakeObject() override;

  float mRadius;
  int mSlices;
  int mStacks;
  float mColor1[4];
  float mColor2[4];
  bool mTextured;
};

// A drawable that moves and turns (the base of the placed 3D models).
class CGL_MovedObject : public CGL_Object {
 public:
  CGL_MovedObject();

  void Animate(bool force);
  void AnimateFlight(bool force);
  void UpdateOrientation(bool force);
  void SetHeading();
  void MultMotionMatrix();

  double mOrientation[3];  // degrees about Z, Y and X; the first is the heading
  double mMotionMatrix[16];
  double mOrientationMatrix[16];
  double mAngles[3];  // motion angles in degrees about Z, Y and X
  double mSteps[3];   // change of mAngles per tick

 private:
  void BuildMatrix(double* m, const double* angles);
};

// A circle or an arc in the plane z = centre z.
class CGL_Circle : public CGL_Object {
 public:
  CGL_Circle();

  void SetCircle(int segments, double radius, float unused1, float unused2, int kind);
  void SetArc(double start, double end);
  CVector3<double> GetPoint(double angle) const;
  void MakeObject() override;

  double mRadiusX;
  double mRadiusY;
  double mStartAngle;  // degrees
  double mEndAngle;
  double mCenter[3];
  int mSegments;
  int mKind;
};

// The texture part of a light drawable, whose destructor deletes the OpenGL texture.
class CGL_Texture2 : public CGL_Texture {
 public:
  ~CGL_Texture2() { DeleteTexture(); }
};

// A light drawable without an object matrix.
class CGL_Object2 : public CGL_Texture2 {
 public:
  CGL_Object2() { mId = static_cast<GLuint>(-1); }
  virtual ~CGL_Object2() = default;
  virtual void MakeObject() {}
  virtual void Draw() { glCallList(mListId); }

  GLuint mListId = 0;
};

class CGL_Disk : public CGL_Object2 {
 public:
  float mCenter[3] = {0, 0, 0};
  int mSegments = 0;
  float mRadius = 0;
};
