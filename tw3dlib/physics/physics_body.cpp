/*
 * Steps rigid bodies built from mesh vertices as linked springs, dampers and masses. Setup runs
 * Init, SetParameters, then BuildFromMeshData, since each uses values the one before stored. A
 * step runs PrepareStep, ApplyEnvironment, CollideWithBody, ApplyContactForces and Integrate. The
 * first resets the force and torque sums and predicts where the points will be, the middle ones
 * fill in contact depths and add forces, and the last turns the sums into motion. Contact forces
 * are also written into the partner body, so all bodies must finish one stage before the next
 * begins. The ground pointer is shared by all bodies.
 */
#include "tw3dlib/physics/physics_body.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kGravity = 9.81f;
// Seconds of travel by which PrepareStep moves the points ahead before contacts are sought: at
// speed 10 they are tested 0.6 units in front of the body.
constexpr float kPrediction = 0.06f;
constexpr float kContactRate = 200.0f;
constexpr float kBodyFriction = 0.3f;
constexpr float kWaterDrag = 100.0f;
constexpr float kWaterTorqueShare = 0.02f;
// Added to the buoyancy divisor on each step spent in water, so 15000 such steps (75 seconds)
// raise it by 1.
constexpr float kBuoyancyGrowth = 0.00006666667f;
constexpr int32_t kRestCounterStep = 5;
// Equals 1/15000, which makes the rest limit in Integrate start at exactly the 1.0 it replaces
// once the counter passes 15000, and grow smoothly from there.
constexpr float kRestCounterScale = 0.00006666667f;
constexpr float kSmallestRotation = 0.00001f;
constexpr float kSmallestDistance = 0.001f;
constexpr float kSeaHeight = 0.0001f;
constexpr float kFacing = -0.0001f;

const TW3DPhysicsGround* g_ground = nullptr;

float GroundHeight(float x, float z) { return g_ground != nullptr ? g_ground->Height(x, z) : 0.0f; }

void GroundNormal(float x, float z, TW3DVector* out) {
  if (g_ground != nullptr) {
    g_ground->Normal(x, z, out);
  } else {
    out->Set(0.0f, 1.0f, 0.0f);
  }
}

// v . R (rotation part only).
TW3DVector Rotate(const TW3DVector& v, const TW3DMatrix& r) {
  // Vectors are rows multiplied from the left, so the matrix rows are the body's axes in world
  // space. The way back, used in Integrate, is a dot product with each row.
  const float* m = r.m;
  return TW3DVector{v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
                    v.x * m[2] + v.y * m[5] + v.z * m[8]};
}

TW3DVector Translation(const TW3DMatrix& r) { return TW3DVector{r.m[9], r.m[10], r.m[11]}; }

TW3DVector Add(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x + b.x, a.y + b.y, a.z + b.z}; }
TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Scale(const TW3DVector& a, float k) { return TW3DVector{a.x * k, a.y * k, a.z * k}; }
TW3DVector Cross(const TW3DVector& a, const TW3DVector& b) {
  TW3DVector out;
  a.Cross(out, b);
  return out;
}
float Length(const TW3DVector& a) { return std::sqrt(a.Dot(a)); }

// Sine and cosine of a small angle (|a| below 0.05 in every use: the spin
// limit times one step), from their series in double precision.
void SmallSinCos(float angle, float* s, float* c) {
  const double a = angle;
  const double a2 = a * a;
  *s = static_cast<float>(a * (1.0 - a2 / 6.0 * (1.0 - a2 / 20.0 * (1.0 - a2 / 42.0))));
  *c = static_cast<float>(1.0 - a2 / 2.0 * (1.0 - a2 / 12.0 * (1.0 - a2 / 30.0 * (1.0 - a2 / 56.0))));
}

// Rotation about a unit axis, laid out as TW3DMatrix::SetAxisAngle lays it.
void AxisAngle(TW3DMatrix* out, const TW3DVector& axis, float angle) {
  const float x = axis.x, y = axis.y, z = axis.z;
  float s = 0.0f, c = 1.0f;
  SmallSinCos(angle, &s, &c);
  const float k = 1.0f - c;
  // The signs of the sine terms belong to the row-vector layout and to torques taken as force x
  // arm. Changing one of these without the others would make contacts spin bodies the wrong way.
  float* m = out->m;
  m[0] = x * x + c * (1.0f - x * x);
  m[1] = x * y * k - s * z;
  m[2] = x * z * k + s * y;
  m[3] = x * y * k + s * z;
  m[4] = y * y + c * (1.0f - y * y);
  m[5] = y * z * k - s * x;
  m[6] = x * z * k - s * y;
  m[7] = y * z * k + s * x;
  m[8] = z * z + c * (1.0f - z * z);
  // MultiplyRotation receives the whole matrix, so the translation is filled in too and does not
  // stay unset.
  m[9] = m[10] = m[11] = 0.0f;
}

// Scales each rotation row to length 1 with an exact square root; a zero row
// stays zero.
void UnitRows(TW3DMatrix* m) {
  for (int row = 0; row < 3; ++row) {
    float* r = &m->m[row * 3];
    const float len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (len > 0.0f) {
      r[0] /= len;
      r[1] /= len;
      r[2] /= len;
    }
  }
}

}  // namespace

void TW3DPhysicsSetGround(const TW3DPhysicsGround* ground) { g_ground = ground; }
const TW3DPhysicsGround* TW3DPhysicsGetGround() { return g_ground; }

float TW3DPhysicsRetention(float x) {
  // Written as a negated comparison so that NaN gives 0 as well, along with zero and negative
  // input.
  if (!(x > 0.0f)) return 0.0f;
  // x = m 2^e with m in [0.5, 1): ln x = e ln 2 + 2 atanh((m - 1) / (m + 1)).
  uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  int32_t e = static_cast<int32_t>((bits >> 23) & 0xFF);
  if (e == 0 || e == 0xFF) return x == 1.0f ? 1.0f : 0.0f;  // denormal or not finite
  // The float exponent is biased by 127, and one less is taken because m lies in [0.5, 1). For x =
  // 0.5 this gives e = 0 and m = 0.5; for x = 1 it gives e = 1 and m = 0.5, whose logarithms
  // cancel to 0.
  e -= 126;
  bits = (bits & 0x807FFFFFu) | (126u << 23);
  float mf = 0.0f;
  std::memcpy(&mf, &bits, sizeof mf);
  const double m = mf;
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  double series = 0.0;
  // Horner form over the odd terms, from 1/21 down to 1. As |s| is at most 1/3, the terms left out
  // are far below float precision.
  for (int k = 21; k >= 1; k -= 2) series = series * s2 + 1.0 / k;
  const double ln = e * 0.69314718055994530942 + 2.0 * s * series;
  const double y = 0.005 * ln;
  double sum = 1.0, term = 1.0;
  // Taylor series of e^y. |y| stays below 0.45 for any normal float, so 14 terms are ample. For x
  // = 0.5, y is about -0.003466 and the result about 0.99654.
  for (int k = 1; k <= 14; ++k) {
    term = term * y / k;
    sum += term;
  }
  return static_cast<float>(sum);
}

// Sets radius to 0 and stores the scale, both of which BuildFromMeshData relies on: it only ever
// raises the radius, so a rebuild without Init would keep an older, larger one. The resting flag
// is left as it was.
void TW3DPhysicsBody::Init(const TW3DMatrix& placement, float newScale, float meshHalfExtentY) {
  objectMatrix = placement;
  scale = newScale;
  centreOfMass.Set(0.0f, 0.0f, 0.0f);
  radius = 0.0f;
  velocity.Set(0.0f, 0.0f, 0.0f);
  speed = 0.0f;
  angularMomentum.Set(0.0f, 0.0f, 0.0f);
  shadowTexture = nullptr;
  stoppedByLandscape = 0;
  accumulate = 0;
  // The negative start delays coming to rest, which Integrate allows an awake body only above 0. A
  // scaled half height of 2 gives -2000, and at 5 a step the counter turns positive on step 401,
  // after about two seconds.
  restCounter = -static_cast<int32_t>(std::lround(static_cast<double>(scale * meshHalfExtentY * 1000.0f)));
}

// Stiffness and damping are multiplied by mass, so bodies of different mass get the same
// acceleration from the same depth. Calling this again also puts back the buoyancy divisor that
// time in water has raised.
void TW3DPhysicsBody::SetParameters(float newMass, const float row[6], int32_t isDynamic) {
  mass = newMass;
  buoyancyDivisor = row[0];
  stiffness = row[1] * newMass;
  contactDamping = row[2] * newMass;
  friction = row[3];
  // Turns a fraction kept per second into one kept per step: 200 steps of x^0.005 multiply to x.
  spinRetention = TW3DPhysicsRetention(row[4]);
  drag = row[5];
  dynamic = isDynamic;
}

void TW3DPhysicsBody::BuildFromMeshData(const TW3DPhysicsMesh& mesh, const float* groundOffsets) {
  bool anyChosen = false;
  for (const TW3DPhysicsMeshPart& part : mesh.parts) anyChosen = anyChosen || (part.flags & kPhysicsPartChosen) != 0;
  // One part flagged as chosen shuts out all unflagged parts. Only when there is none do the
  // shadow parts that have primitives stand in.
  auto selected = [&](const TW3DPhysicsMeshPart& part) {
    if (anyChosen) return (part.flags & kPhysicsPartChosen) != 0;
    return (part.flags & kPhysicsPartShadow) != 0 && !part.primitives.empty();
  };
  int32_t pointCount = 0;
  int32_t faceCount = 0;
  centreOfMass.Set(0.0f, 0.0f, 0.0f);
  for (const TW3DPhysicsMeshPart& part : mesh.parts) {
    if (!selected(part)) continue;
    for (const TW3DPhysicsPrimitive& prim : part.primitives) {
      for (const TW3DVector& v : prim.vertices) centreOfMass.AddInPlace(v);
      pointCount += static_cast<int32_t>(prim.vertices.size());
      faceCount += static_cast<int32_t>(prim.triangles.size() / 3);
    }
  }
  points.assign(static_cast<size_t>(pointCount), TW3DPhysicsPoint{});
  faces.assign(static_cast<size_t>(faceCount), TW3DPhysicsFace{});
  if (pointCount == 0) return;  // owners never build from a mesh without points
  // The centre is the plain average of the vertices in unscaled mesh units, taken before any
  // ground offsets. SyncFromObject and the display matrices depend on it staying unscaled.
  centreOfMass = Scale(centreOfMass, 1.0f / static_cast<float>(pointCount));

  size_t nextPoint = 0, nextFace = 0, offsetIndex = 0;
  for (const TW3DPhysicsMeshPart& part : mesh.parts) {
    const bool use = selected(part);
    for (const TW3DPhysicsPrimitive& prim : part.primitives) {
      if (!use) {
        // Offsets are numbered over the whole mesh, so skipped vertices must still be counted:
        // after a skipped primitive of 8 vertices the next one starts at offset 8.
        offsetIndex += prim.vertices.size();
        continue;
      }
      // Triangle indices count from the start of their own primitive. If 24 points are already
      // stored, index 3 becomes 27.
      const size_t first = nextPoint;
      for (const TW3DVector& v : prim.vertices) {
        TW3DPhysicsPoint& p = points[nextPoint++];
        TW3DVector pos = v;
        if (groundOffsets != nullptr) pos.y += groundOffsets[offsetIndex];
        ++offsetIndex;
        p.local = Scale(Sub(pos, centreOfMass), scale);
        const float len = Length(p.local);
        if (len > radius) radius = len;
      }
      // An incomplete triangle at the end is dropped, which matches the division by 3 that sized
      // the face array: 7 indices give 2 faces.
      for (size_t t = 0; t + 2 < prim.triangles.size(); t += 3) {
        TW3DPhysicsFace& f = faces[nextFace++];
        f.a = prim.triangles[t] + static_cast<uint32_t>(first);
        f.b = prim.triangles[t + 1] + static_cast<uint32_t>(first);
        f.c = prim.triangles[t + 2] + static_cast<uint32_t>(first);
      }
    }
  }
  ComputeInertia();
  SyncFromObject();
}

// Treats the body as equal point masses about its centre and builds the tensor in body space,
// where it stays constant as the body turns. Bodies that are not dynamic get identity matrices, as
// Integrate never moves them.
void TW3DPhysicsBody::ComputeInertia() {
  constantForce.Set(0.0f, 0.0f, 0.0f);
  constantTorque.Set(0.0f, 0.0f, 0.0f);
  if (dynamic != 0 && !points.empty()) {
    float* i = inertia.m;
    for (float& v : inertia.m) v = 0.0f;
    const float m = mass / static_cast<float>(points.size());
    for (TW3DPhysicsPoint& p : points) {
      p.restDistance = p.distance = Length(p.local);
      const float x = p.local.x, y = p.local.y, z = p.local.z;
      i[0] += m * (y * y + z * z);
      i[4] += m * (x * x + z * z);
      i[8] += m * (x * x + y * y);
      // Products of inertia enter with a minus sign and in mirrored pairs, which keeps the tensor
      // symmetric.
      i[1] -= m * x * y;
      i[3] -= m * x * y;
      i[2] -= m * x * z;
      i[6] -= m * x * z;
      i[5] -= m * y * z;
      i[7] -= m * y * z;
    }
    TW3DMatrix::Invert(inverseInertia, inertia);
    // Folds the size of the body into drag in place: radius 2 and drag 0.5 give 0.6. A second call
    // without SetParameters in between would multiply it in again.
    drag = 0.3f * radius * radius * drag;
  } else {
    for (TW3DPhysicsPoint& p : points) p.restDistance = p.distance = Length(p.local);
    inertia.SetIdentity();
    inverseInertia.SetIdentity();
  }
  inWater = 0;
  touched = 0;
  justBuilt = 1;
}

// Moves the origin from the mesh origin to the centre of mass, about which the step turns the
// body. Velocity and momentum are kept.
void TW3DPhysicsBody::SyncFromObject() {
  world = objectMatrix;
  // The shift needs the scale still held in objectMatrix, because centreOfMass is unscaled.
  // UnitRows must come afterwards: the points' local positions already include the scale, which
  // would otherwise count twice.
  const TW3DVector shift = Rotate(centreOfMass, objectMatrix);
  world.m[9] += shift.x;
  world.m[10] += shift.y;
  world.m[11] += shift.z;
  UnitRows(&world);
  // Makes both ends of the display blend equal, so the body is not drawn sliding in from its
  // former place.
  previousWorld = world;
  const TW3DVector t = Translation(world);
  for (TW3DPhysicsPoint& p : points) {
    p.worldPosition = p.contact = Add(Rotate(p.local, world), t);
    p.firstDepth = p.depth = 0.0f;
  }
  // A collision shape has to be assigned after this call, and so after BuildFromMeshData, or it is
  // lost.
  collisionShape = nullptr;
  contactCount = 0;
  for (TW3DPhysicsFace& f : faces) {
    const TW3DVector& a = points[f.a].local;
    // The order a, b, c decides which side is the front; the ray tests accept hits on that side
    // only.
    f.localNormal = Cross(Sub(points[f.b].local, a), Sub(points[f.c].local, a));
    f.localNormal.Normalise();
    f.worldNormal = Rotate(f.localNormal, world);
  }
}

// Places the body rather than simulating it: finds the point with the smallest height above ground
// and shifts the whole body so that this point just touches. The search starts at 1000, so one
// call lowers the body by no more than that.
void TW3DPhysicsBody::CollideWithLandscape(int32_t onlyLift, int32_t align) {
  float gap = 1000.0f;
  if (align != 0) {
    const TW3DVector t = Translation(world);
    TW3DVector n;
    GroundNormal(t.x, t.z, &n);
    const TW3DVector r0{world.m[0], world.m[1], world.m[2]};
    // Lays the body's y axis along the ground normal and keeps its heading: n x (r0 x n) is r0
    // with its part along n removed. Normalising v gives three perpendicular unit rows.
    TW3DVector v = Cross(r0, n);
    v.Normalise();
    const TW3DVector nr0 = Cross(n, v);
    world.m[0] = nr0.x, world.m[1] = nr0.y, world.m[2] = nr0.z;
    world.m[3] = n.x, world.m[4] = n.y, world.m[5] = n.z;
    world.m[6] = v.x, world.m[7] = v.y, world.m[8] = v.z;
  }
  const TW3DVector t = Translation(world);
  for (const TW3DPhysicsPoint& p : points) {
    const TW3DVector w = Add(Rotate(p.local, world), t);
    const float g = w.y - GroundHeight(w.x, w.z);
    if (g < gap) gap = g;
  }
  // With onlyLift a gap of 3 becomes 0 and the body stays in the air, while a gap of -2 still
  // raises it by 2.
  if (onlyLift != 0 && gap > 0.0f) gap = 0.0f;
  world.m[10] -= gap;
  previousWorld = world;
}

// Has to run for every body before any contact work, as it clears sums that other bodies add to
// and refreshes the points and normals their rays are tested against.
void TW3DPhysicsBody::PrepareStep() {
  touched = 0;
  touchedGround = 0;
  const TW3DVector t = Translation(world);
  // A resting body keeps the point positions of its last awake step, and constant forces are left
  // out so they cannot disturb it.
  if (resting != 0) {
    predictedCentre = t;
    force.Set(0.0f, 0.0f, 0.0f);
    torque.Set(0.0f, 0.0f, 0.0f);
    return;
  }
  const TW3DVector d = Scale(velocity, kPrediction);
  const TW3DVector centre = Add(t, d);
  for (TW3DPhysicsPoint& p : points) {
    p.worldPosition = Add(Rotate(p.local, world), centre);
    // Measured from the present centre, not the predicted one, so motion lengthens the distance of
    // leading points. The lower bound matters because CollideWithBody divides by it.
    const float dist = Length(Sub(p.worldPosition, t));
    p.distance = dist > kSmallestDistance ? dist : kSmallestDistance;
  }
  predictedCentre = centre;
  for (TW3DPhysicsFace& f : faces) f.worldNormal = Rotate(f.localNormal, world);
  force = constantForce;
  torque = constantTorque;
}

void TW3DPhysicsBody::ApplyEnvironment() {
  if (resting != 0) {
    // With a shape and no faces, all points gather at the shape's reference point, and a distance
    // of 1 keeps later divisions valid.
    if (collisionShape != nullptr && faces.empty()) {
      const TW3DVector ref = collisionShape->ReferencePoint();
      for (TW3DPhysicsPoint& p : points) {
        p.worldPosition = p.contact = ref;
        p.restDistance = p.distance = 1.0f;
        p.depth = 0.0f;
      }
    } else {
      for (TW3DPhysicsPoint& p : points) {
        p.contact = p.worldPosition;
        p.depth = 0.0f;
      }
    }
    // Returning before contactCount is cleared leaves a resting body its earlier count, which the
    // rest test in Integrate reads if something touches it.
    return;
  }
  // Velocity times speed gives drag that grows with the square of the speed. It relies on speed
  // matching velocity, so code that sets one must set the other.
  force = Sub(force, Scale(velocity, speed * drag));
  contactCount = 0;
  force.y -= mass * kGravity;

  const TW3DVector t = Translation(world);
  bool floating = false;
  // The sea surface is y = 0. The cheap tests on ground height and reach come first; t.y < radius
  // also guarantees that the immersed share below is above 0.
  if (!points.empty() && GroundHeight(t.x, t.z) < kSeaHeight && t.y < radius) {
    const TW3DVector& first = points[0].worldPosition;
    // A cell is 10 units wide and the nearest one is taken: x = 47 gives cell 5.
    const int32_t cx = static_cast<int32_t>(std::lround(static_cast<double>(first.x * 0.1f)));
    const int32_t cz = static_cast<int32_t>(std::lround(static_cast<double>(first.z * 0.1f)));
    floating = g_ground == nullptr ? false : g_ground->IsSeaCell(cx, cz);
  }
  if (floating) {
    int32_t submerged = 0;
    for (const TW3DPhysicsPoint& p : points) submerged += p.worldPosition.y < 0.0f ? 1 : 0;
    if (submerged == 0) {
      inWater = 0;
    } else {
      inWater = 1;
      touched = 1;
      buoyancyDivisor += kBuoyancyGrowth;
      // Immersed share of the body: with radius 2 and the centre at y = 1 it is 0.25, and at y =
      // -2 or lower it is 1.
      float g = (radius - t.y) / (2.0f * radius);
      if (g > 1.0f) g = 1.0f;
      // Lift balances weight where the share equals the divisor. A divisor of 0.6 floats the body
      // 60 percent under; once growth takes it past 1, after 6000 wet steps, even full immersion
      // cannot carry the weight and the body sinks.
      const float lift = g * mass * kGravity / buoyancyDivisor;
      const float k = g * speed * drag * kWaterDrag;
      const TW3DVector f{-k * velocity.x, lift - k * velocity.y, -k * velocity.z};
      force.AddInPlace(f);
      // Only a small part of the water force turns the body, split evenly over the points below
      // the surface.
      const TW3DVector share = Scale(f, kWaterTorqueShare / static_cast<float>(submerged));
      for (TW3DPhysicsPoint& p : points) {
        p.contact = p.worldPosition;
        p.depth = 0.0f;
        if (p.worldPosition.y < 0.0f) torque.AddInPlace(Cross(share, Sub(p.worldPosition, predictedCentre)));
      }
      // A floating body skips the ground test, and its depths are already zeroed for
      // CollideWithBody.
      return;
    }
  }
  for (TW3DPhysicsPoint& p : points) {
    const float h = GroundHeight(p.worldPosition.x, p.worldPosition.z);
    // Positive below ground. Above ground it stays negative, so a hit on another body, whose depth
    // is compared with it later, replaces it.
    p.depth = h - p.worldPosition.y;
    p.partner = nullptr;
    if (p.depth >= 0.0f) {
      ++contactCount;
      p.contact.Set(p.worldPosition.x, h, p.worldPosition.z);
      GroundNormal(p.worldPosition.x, p.worldPosition.z, &p.contactNormal);
      touched = 1;
      touchedGround = 1;
    } else {
      p.contact = p.worldPosition;
    }
  }
}

// Tests this body's points against the other body, not the reverse; corners of the other one
// entering this body are found only by a call with the roles swapped. Runs after ApplyEnvironment,
// which resets depths and partners.
void TW3DPhysicsBody::CollideWithBody(TW3DPhysicsBody& other) {
  const TW3DVector centre = Translation(world);
  const TW3DVector otherCentre = Translation(other.world);
  const float reach = other.radius * other.radius;
  for (TW3DPhysicsPoint& p : points) {
    const TW3DVector off = Sub(p.worldPosition, otherCentre);
    if (off.Dot(off) > reach) continue;
    TW3DVector s;
    if (collisionShape != nullptr) {
      s = Sub(otherCentre, p.worldPosition);
      s.Normalise();
    } else {
      s = Sub(p.worldPosition, centre);
    }
    TW3DVector hit{0.0f, 0.0f, 0.0f}, normal{0.0f, 1.0f, 0.0f};
    bool found = false;
    if (other.collisionShape != nullptr) {
      if (other.collisionShape->Hit(p.worldPosition, s, &hit, &normal)) {
        // Accepts a hit on the shape only if it lies between this body's centre and the point.
        const float along = Sub(hit, centre).Dot(s) / p.distance;
        found = along >= 0.0f && along <= p.distance;
      }
    } else {
      found = other.RayHitFaces(p.worldPosition, s, &hit, &normal) != 0;
    }
    if (!found) continue;
    ++contactCount;
    p.contact = hit;
    p.contactNormal = normal;
    p.partner = &other;
    // How far the point has passed the surface, seen from the centre: a point 2 units out whose
    // ray crosses a face at 1.5 has depth 0.5.
    const float depth = p.distance - Sub(hit, centre).Dot(s) / p.distance;
    if (depth > p.depth) {
      p.depth = depth;
      // Two resting bodies do not mark each other as touched, since that flag is what lets a
      // resting body through Integrate's first check.
      if (!(resting != 0 && other.resting != 0)) {
        contactPartner = &other;
        other.contactPartner = this;
        touched = 1;
        other.touched = 1;
      }
    }
  }
}

// Looks back from the point towards the start of d: t = 0 is the point and t = -1 is o - d, the
// caller's centre. The largest t wins, which is the face nearest the point. Without a hit the
// outputs stay untouched.
int32_t TW3DPhysicsBody::RayHitFaces(const TW3DVector& o, const TW3DVector& d, TW3DVector* hit,
                                     TW3DVector* normal) const {
  float best = -1.0f;
  int32_t found = 0;
  for (const TW3DPhysicsFace& f : faces) {
    const TW3DVector& n = f.worldNormal;
    const float e = d.Dot(n);
    // Keeps faces that d enters from the front, and drops near-parallel ones before the division
    // by e.
    if (!(e < kFacing)) continue;
    const TW3DVector& pa = points[f.a].worldPosition;
    // Solves the plane equation for t. With normal (0, 1, 0), a point 0.5 below the face and d =
    // (0, -2, 0), e is -2 and t is -0.25.
    const float t = -n.Dot(Sub(o, pa)) / e;
    if (!(t > -1.0f && t < 0.0f && t > best)) continue;
    const TW3DVector h = Add(o, Scale(d, t));
    const TW3DVector& pb = points[f.b].worldPosition;
    const TW3DVector& pc = points[f.c].worldPosition;
    // The hit must lie on the inner side of all three edges; one exactly on an edge counts as
    // inside.
    if (Cross(Sub(pb, pa), Sub(h, pa)).Dot(n) < 0.0f) continue;
    if (Cross(Sub(pc, pb), Sub(h, pb)).Dot(n) < 0.0f) continue;
    if (Cross(Sub(pa, pc), Sub(h, pc)).Dot(n) < 0.0f) continue;
    best = t;
    *hit = h;
    *normal = n;
    found = 1;
  }
  return found;
}

// The same search over up to 10000 lengths of d. Normals are computed from the current world
// points, so stored ones need not be fresh, but the normal returned is not of unit length.
int32_t TW3DPhysicsBody::RayHitFacesFar(const TW3DVector& o, const TW3DVector& d, TW3DVector* hit,
                                        TW3DVector* normal) const {
  float best = -10000.0f;
  int32_t found = 0;
  for (const TW3DPhysicsFace& f : faces) {
    const TW3DVector& pa = points[f.a].worldPosition;
    const TW3DVector& pb = points[f.b].worldPosition;
    const TW3DVector& pc = points[f.c].worldPosition;
    const TW3DVector n = Cross(Sub(pb, pa), Sub(pc, pa));
    const float e = d.Dot(n);
    if (!(e < kFacing)) continue;
    const float t = -n.Dot(Sub(o, pa)) / e;
    if (!(t > -10000.0f && t < 0.0f && t > best)) continue;
    const TW3DVector h = Add(o, Scale(d, t));
    if (Cross(Sub(pb, pa), Sub(h, pa)).Dot(n) < 0.0f) continue;
    if (Cross(Sub(pc, pb), Sub(h, pb)).Dot(n) < 0.0f) continue;
    if (Cross(Sub(pa, pc), Sub(h, pc)).Dot(n) < 0.0f) continue;
    best = t;
    *hit = h;
    *normal = n;
    found = 1;
  }
  return found;
}

// Longest way any point of this body must go back against d to reach the other body's surface, or
// 0 if no ray hits. d should have unit length for the answer to be in world units.
float TW3DPhysicsBody::GetMaxPenetration(const TW3DPhysicsBody& other, const TW3DVector& d) const {
  float result = 0.0f;
  for (const TW3DPhysicsPoint& p : points) {
    TW3DVector hit{0.0f, 0.0f, 0.0f}, normal{0.0f, 0.0f, 0.0f};
    bool found = false;
    if (other.collisionShape != nullptr) {
      found = other.collisionShape->Hit(p.worldPosition, d, &hit, &normal);
    } else {
      found = other.RayHitFacesFar(p.worldPosition, d, &hit, &normal) != 0;
    }
    if (found) {
      const float depth = Sub(p.worldPosition, hit).Dot(d);
      if (depth > result) result = depth;
    }
  }
  return result;
}

void TW3DPhysicsBody::ApplyContactForces() {
  justBuilt = 0;
  // Counts every step, with or without contact, so the rest limits depend on time passed.
  restCounter += kRestCounterStep;
  if (contactCount == 0) return;
  for (TW3DPhysicsPoint& p : points) {
    if (p.depth <= 0.0f) {
      // While a point is free its anchor follows it, so friction starts without stretch at the
      // next touch.
      p.anchor = p.contact;
      p.firstDepth = 0.0f;
      continue;
    }
    float g = stiffness, f = contactDamping, mu = friction;
    if (p.partner != nullptr) {
      // The softer material of the pair decides, and friction between bodies is cut further than
      // friction on the ground.
      g = g < p.partner->stiffness ? g : p.partner->stiffness;
      f = f < p.partner->contactDamping ? f : p.partner->contactDamping;
      mu = kBodyFriction * (mu < p.partner->friction ? mu : p.partner->friction);
    }
    float l = 0.0f;
    // A firstDepth of 0 marks a new contact, which gets spring force alone. With stiffness 100,
    // depth 0.2 gives 20; at depth 0.25 later, with damping 1 and ratio 1, it is 0.05 * 200 + 100
    // * 0.2 = 30.
    if (p.firstDepth == 0.0f) {
      p.firstDepth = p.depth;
      l = g * p.depth;
    } else {
      const float ratio = p.restDistance > 0.0f ? p.distance / p.restDistance : 1.0f;
      l = f * ratio * (p.depth - p.firstDepth) * kContactRate + g * p.firstDepth;
    }
    // Contacts may only push; a negative force would glue the bodies together.
    if (l < 0.0f) l = 0.0f;
    const TW3DVector n = Scale(p.contactNormal, l);
    TW3DVector s = Scale(Sub(p.anchor, p.contact), g);
    const float sl = Length(s);
    const float limit = l * mu;
    // Friction is a spring to the anchor, capped by the normal force. With l = 20 and mu = 0.5, a
    // pull of 25 is cut to 10. The anchor is then dragged along to fit that pull, so stretch does
    // not build up while sliding.
    if (sl > limit) {
      s = sl > 0.0f ? Scale(s, limit / sl) : s;
      if (g != 0.0f) p.anchor = Add(p.contact, Scale(s, 1.0f / g));
    }
    const TW3DVector total = Add(n, s);
    // From here the field holds the whole contact force and no longer a unit normal.
    p.contactNormal = total;
    force.AddInPlace(total);
    torque.AddInPlace(Cross(total, Sub(p.worldPosition, predictedCentre)));
    if (p.partner != nullptr) {
      TW3DPhysicsBody& other = *p.partner;
      other.force = Sub(other.force, total);
      // The partner receives -total, and arm x total equals (-total) x arm, so both torques follow
      // the same sign rule.
      other.torque.AddInPlace(Cross(Sub(p.worldPosition, Translation(other.world)), total));
    }
  }
}

// Advances one step and reports what happened. The resting flag is read but not set here, so the
// caller must act on the answers for coming to rest and waking. previousWorld is not touched
// either.
int32_t TW3DPhysicsBody::Integrate() {
  accumulate = 0;
  if (dynamic == 0 || (resting != 0 && touched == 0)) return kIntegrateNothing;
  if (-4.0f * radius > world.m[10]) return kIntegrateFellOut;
  angularMomentum = Scale(Add(angularMomentum, Scale(torque, kPhysicsStep)), spinRetention);

  const TW3DVector r0{world.m[0], world.m[1], world.m[2]};
  const TW3DVector r1{world.m[3], world.m[4], world.m[5]};
  const TW3DVector r2{world.m[6], world.m[7], world.m[8]};
  // The inverse tensor is in body space, so momentum is taken there, converted to spin and turned
  // back to world axes.
  const TW3DVector body{r0.Dot(angularMomentum), r1.Dot(angularMomentum), r2.Dot(angularMomentum)};
  TW3DVector omega = Rotate(Rotate(body, inverseInertia), world);
  const float omega2 = omega.Dot(omega);
  // Limits the spin used in this step, not the stored momentum. It also keeps the turn below about
  // 0.0472 radians, within the range of SmallSinCos.
  if (omega2 > kPhysicsSpinLimit * kPhysicsSpinLimit && omega2 != 0.0f) {
    omega = Scale(omega, kPhysicsSpinLimit / std::sqrt(omega2));
  }

  // Velocity is updated before position, so the move below uses the new value.
  velocity.AddInPlace(Scale(force, kPhysicsStep / mass));
  speed = Length(velocity);
  if (speed > kPhysicsSpeedLimit) {
    velocity = Scale(velocity, kPhysicsSpeedLimit / speed);
    speed = kPhysicsSpeedLimit;
  }

  // Limit under which motion counts as rest. A resting body needs four times the usual speed to
  // wake, which stops it flickering between states. For an awake one the limit grows after 15000,
  // reaching 2 at 30000, so restless bodies settle in the end.
  float a = 1.0f;
  if (resting != 0) {
    a = 4.0f;
  } else if (restCounter > 15000) {
    a = static_cast<float>(restCounter) * kRestCounterScale;
  }
  if (contactCount > 0 && speed < a && omega2 < a * a / 4.0f) {
    // Scaled by radius squared and mass, so one limit suits bodies of all sizes: a body under
    // strong torque is about to tip and must not be stopped.
    const TW3DVector tq = Scale(torque, 1.0f / (radius * radius * mass));
    if (tq.Dot(tq) < a * a) {
      if (resting != 0 || restCounter > 0) {
        velocity.Set(0.0f, 0.0f, 0.0f);
        speed = 0.0f;
        angularMomentum.Set(0.0f, 0.0f, 0.0f);
        if (resting != 0) return kIntegrateNothing;
        stoppedByLandscape = touchedGround;
        return kIntegrateCameToRest;
      }
    }
  }

  const TW3DVector theta = Scale(omega, kPhysicsStep);
  const float angle = Length(theta);
  // Skips turns too small to matter and avoids dividing by a zero angle.
  if (angle > kSmallestRotation) {
    TW3DMatrix turn;
    AxisAngle(&turn, Scale(theta, 1.0f / angle), angle);
    world.MultiplyRotation(turn);
  }
  world.m[9] += velocity.x * kPhysicsStep;
  world.m[10] += velocity.y * kPhysicsStep;
  world.m[11] += velocity.z * kPhysicsStep;
  stoppedByLandscape = 0;
  accumulate = 1;
  return resting != 0 ? kIntegrateWoken : kIntegrateMoved;
}

void TW3DPhysicsBody::UpdateDisplay(TW3DMatrix* out, float blend, bool animated) const {
  if (out == nullptr) return;
  TW3DMatrix m;
  // Blend 0 gives the previous placement and 1 the current one. Mixing rotations entry by entry
  // shortens the rows, hence the normalising after it.
  for (int i = 0; i < 12; ++i) m.m[i] = previousWorld.m[i] + blend * (world.m[i] - previousWorld.m[i]);
  m.NormaliseRows();
  if (animated) {
    // A quarter turn about y (animated meshes face along x): the sine and
    // cosine of the float nearest pi/2.
    const float s = 1.0f;
    const float c = -4.371139e-08f;
    // Both rows are copied first because each new row needs both old ones. In effect row 0 becomes
    // the old row 2, and row 2 the old row 0 negated.
    const float r0[3] = {m.m[0], m.m[1], m.m[2]};
    const float r2[3] = {m.m[6], m.m[7], m.m[8]};
    for (int k = 0; k < 3; ++k) {
      m.m[k] = c * r0[k] + s * r2[k];
      m.m[6 + k] = c * r2[k] - s * r0[k];
    }
  }
  for (int i = 0; i < 9; ++i) m.m[i] *= scale;
  // Undoes the shift made by SyncFromObject, and needs the scale already in the rotation because
  // centreOfMass is unscaled.
  const TW3DVector shift = Rotate(centreOfMass, m);
  m.m[9] -= shift.x;
  m.m[10] -= shift.y;
  m.m[11] -= shift.z;
  *out = m;
}

void TW3DPhysicsBody::GetWorldMatrix(TW3DMatrix* out) const {
  TW3DMatrix m = world;
  for (int i = 0; i < 9; ++i) m.m[i] *= scale;
  const TW3DVector shift = Rotate(centreOfMass, m);
  m.m[9] -= shift.x;
  m.m[10] -= shift.y;
  m.m[11] -= shift.z;
  *out = m;
}

void TW3DPhysicsBody::ClearContacts() {
  // A zero firstDepth makes the next touch count as new, so no damping is derived from an outdated
  // depth.
  for (TW3DPhysicsPoint& p : points) p.firstDepth = p.depth = 0.0f;
}

void TW3DPhysicsBody::FreeBuffers() {
  points.clear();
  // Clearing alone keeps the capacity; this asks for the memory back.
  points.shrink_to_fit();
  faces.clear();
  faces.shrink_to_fit();
  shadowTexture = nullptr;
}
