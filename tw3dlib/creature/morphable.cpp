// The morphable body's meshes, forms and graded rebuilds.
#include "tw3dlib/creature/morphable.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/mesh/mesh_image.h"
#include "tw3dlib/rope/chain_set.h"
#include "twfile/tw_os_file.h"

namespace {

// Loads a body's meshes, keeps its rest matrices and rebuilds the morphed mesh when the weights
// have moved far enough. LoadBaseMesh comes first and fills form 0, which is overwritten by
// morphing, and form 1, which stays as loaded; LoadFormMesh then accepts only targets that match
// form 1. UpdateMorph compares the current weights with the built ones and runs BlendSkin,
// RebuildMorph and BlendVertices as needed. The byte reader and writer used for the morph data are
// here too. Load errors go into one text shared by all bodies, so a later error replaces an
// earlier one.
std::string& SharedLoadError() {
  static std::string text;
  return text;
}

TW3DMatrix IdentityMatrix() {
  TW3DMatrix m{};
  m.SetIdentity();
  return m;
}

}  // namespace

// ---- Bytes ----

bool TW3DByteReader::Bytes(void* out, std::uint32_t count) {
  // Comparing with the bytes left avoids the overflow that at_ + count could have. A failure
  // clears ok_ for good, so a caller may make several reads and test once at the end.
  if (!ok_ || count > size_ - at_) return ok_ = false;
  if (count > 0) std::memcpy(out, data_ + at_, count);
  at_ += count;
  return true;
}
bool TW3DByteReader::U32(std::uint32_t* out) {
  // Values are put together from single bytes, lowest first, so the result does not depend on the
  // machine's byte order: 6, 0, 0, 0 gives 6.
  std::uint8_t b[4];
  if (!Bytes(b, 4)) return false;
  *out = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  return true;
}
bool TW3DByteReader::I32(std::int32_t* out) {
  std::uint32_t v = 0;
  if (!U32(&v)) return false;
  *out = static_cast<std::int32_t>(v);
  return true;
}
bool TW3DByteReader::F32(float* out) {
  std::uint32_t v = 0;
  if (!U32(&v)) return false;
  // The bits are copied rather than converted: the stored word is the float's own pattern.
  std::memcpy(out, &v, 4);
  return true;
}
bool TW3DByteReader::Name(char out[32]) {
  if (!Bytes(out, 32)) return false;
  // Callers use the field as a C string, so one with no terminating zero in its 32 bytes counts as
  // a failed read.
  if (std::memchr(out, 0, 32) == nullptr) return ok_ = false;
  return true;
}
bool TW3DByteReader::Skip(std::uint32_t count) {
  if (!ok_ || count > size_ - at_) return ok_ = false;
  at_ += count;
  return true;
}

void TW3DByteWriter::U32(std::uint32_t v) {
  // Lowest byte first, as the reader's U32 expects.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void TW3DByteWriter::F32(float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  U32(bits);
}
// The whole 32-byte field is written whatever the name's length, because the reader takes fixed
// fields.
void TW3DByteWriter::Name(const char name[32]) { Bytes(name, 32); }
void TW3DByteWriter::Bytes(const void* data, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + count);
}

// ---- Life ----

Morphable::Morphable(const TW3DVector& at, std::int32_t kind, void* ownerObject)
    : owner(ownerObject), position(at), bodyKind(kind) {}

Morphable::~Morphable() {
  // Forms 0 and 1 are separate meshes although they come from one image, so each slot is released
  // on its own.
  for (TW3DMesh*& mesh : formMesh)
    if (mesh != nullptr) TW3DMesh::Release(mesh);
  if (bodyFile.IsOpen()) bodyFile.Close();
}

void Morphable::SetLoadErrorText(const std::string& message, const std::string& path) {
  // The text is held to 255 characters; a long path loses its end, not the message in front.
  SharedLoadError() = (message + path).substr(0, 255);
}
const std::string& Morphable::LoadErrorText() { return SharedLoadError(); }

void Morphable::SetPosition(const TW3DVector& point) {
  position.x = point.x;
  position.z = point.z;
  // The map coordinate is 16.16 fixed point with one whole unit per 10 world units: x = 25 gives
  // 163840, which is 2.5 x 65536. The height comes from the landscape, so the point's own y is
  // ignored.
  const auto mapX = static_cast<std::int32_t>(point.x * 65536.0F * 0.1F);
  const auto mapZ = static_cast<std::int32_t>(point.z * 65536.0F * 0.1F);
  position.y = TW3DLandscape::GetHeight(mapX, mapZ);
}

int Morphable::AddHairPatch() {
  // Returns 0 without adding when all slots are taken. A new patch starts visible, and hair events
  // may switch it later.
  if (hairPatchCount >= kMorphHairPatches) return 0;
  auto patch = std::make_unique<TW3DChainSet>();
  patch->InitDefaults();
  hairPatch[static_cast<std::size_t>(hairPatchCount)] = std::move(patch);
  hairVisible[static_cast<std::size_t>(hairPatchCount)] = 1;
  ++hairPatchCount;
  return 1;
}

// ---- Meshes ----

bool Morphable::LoadMeshImage(const char* name, std::vector<std::uint8_t>* image, std::string* path) {
  *path = std::string("data\\creaturemesh\\") + name + ".T3D";
  // An empty file, or one at or above the segment size limit, is refused before any buffer is made
  // for it.
  std::uint32_t size = 0;
  if (TWOSFile::GetLoadSize(path->c_str(), &size) != TW_OK || size == 0 || size >= TW_MAX_SEGMENT_SIZE) {
    SetLoadErrorText("Can't open town : ", *path);
    return false;
  }
  image->resize(size);
  if (TWOSFile::LoadFile(path->c_str(), image->data(), size) != TW_OK) {
    SetLoadErrorText("Can't open town : ", *path);
    return false;
  }
  // The engine's image check first: a refused image must not come back as
  // the pack's stand-in mesh.
  t3d::MeshLayout layout;
  std::string why;
  if (!t3d::ParseMeshImage(image->data(), size, &layout, &why)) {
    SetLoadErrorText("Mesh file invalid : ", *path);
    return false;
  }
  return true;
}

void Morphable::ComputeRest(const TW3DMesh* mesh) {
  // The arrays are sized from the base mesh, so this relies on each form having the same bones,
  // which LoadFormMesh checks. The inverses are renewed along with the matrices so that the two
  // always match.
  restSize = TW3DMesh::ComputeRestMatrices(restMatrices.data(), mesh, IdentityMatrix());
  for (std::size_t i = 0; i < restMatrices.size(); ++i) TW3DMatrix::Invert(invRestMatrices[i], restMatrices[i]);
}

int Morphable::LoadBaseMesh(const char* name) {
  std::vector<std::uint8_t> image;
  std::string path;
  if (!LoadMeshImage(name, &image, &path)) return 0;
  // The image is turned into two meshes because RebuildMorph and BlendVertices write into form 0
  // while reading form 1; a shared mesh would lose its base shape.
  for (int form = 0; form < 2; ++form) {
    TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 0);
    if (mesh == nullptr) {
      SetLoadErrorText("Mesh file invalid : ", path);
      return 0;
    }
    // The skeleton and the form checks look only at parts[0], so a mesh with any other number of
    // parts cannot be used.
    if (mesh->partCount != 1) {
      SetLoadErrorText("House count not 1 : ", path);
      TW3DMesh::Release(mesh);
      return 0;
    }
    if (formMesh[static_cast<std::size_t>(form)] != nullptr) TW3DMesh::Release(formMesh[static_cast<std::size_t>(form)]);
    formMesh[static_cast<std::size_t>(form)] = mesh;
  }
  std::snprintf(formName[1].data(), 32, "%s", name);
  boneCount = formMesh[1]->parts[0]->boneCount;
  const auto bones = static_cast<std::size_t>(formMesh[1]->boneCount);
  poseMatrices.assign(bones, IdentityMatrix());
  restMatrices.assign(bones, IdentityMatrix());
  invRestMatrices.assign(bones, IdentityMatrix());
  ComputeRest(formMesh[1]);
  return 1;
}

int Morphable::LoadFormMesh(const char* name, int form) {
  // Forms 0 and 1 belong to LoadBaseMesh, and without a base there is nothing to match a target
  // against.
  if (form < 2 || form >= kMorphForms || formMesh[1] == nullptr) return 0;
  std::vector<std::uint8_t> image;
  std::string path;
  if (!LoadMeshImage(name, &image, &path)) return 0;
  // The fatness and strength targets draw with the base's textures: they
  // make none of their own.
  TW3DMesh* mesh = TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), form >= 4 ? 1 : 0);
  if (mesh == nullptr) {
    SetLoadErrorText("Mesh file invalid : ", path);
    return 0;
  }
  const TW3DMesh* base = formMesh[1];
  // Each refusal has to release the new mesh, since no slot owns it yet.
  auto refuse = [&](const std::string& message) {
    SetLoadErrorText(message, path);
    TW3DMesh::Release(mesh);
    return 0;
  };
  if (mesh->partCount != 1) return refuse("House count not 1 : ");
  const TW3DPart* part = mesh->parts[0];
  const TW3DPart* basePart = base->parts[0];
  if (part->boneCount != basePart->boneCount) return refuse("Bone count does not match base bone count : ");
  if (part->primitiveCount != basePart->primitiveCount) return refuse("Room count does not match base room count : ");
  for (std::int32_t j = 0; j < part->primitiveCount; ++j) {
    const TW3DPrimitive* p = part->primitives[j];
    const TW3DPrimitive* b = basePart->primitives[j];
    // BlendVertices pairs vertices by index and loops to the morphed mesh's count, so a target
    // with fewer vertices would be read past its end.
    if (p->vertexCount != b->vertexCount) {
      char text[96];
      std::snprintf(text, sizeof text, "Vertex count is %d but base mesh has count of %d : ", p->vertexCount,
                    b->vertexCount);
      return refuse(text);
    }
    if (p->triangleCount != b->triangleCount) return refuse("Triangle count does not match base triangle count : ");
  }
  // Each primitive of those takes the base primitive's texture.
  if (form >= 4)
    for (std::int32_t j = 0; j < part->primitiveCount; ++j)
      part->primitives[j]->material.texture = basePart->primitives[j]->material.texture;
  // The old mesh gives way only now, after the checks, so a refused file leaves the slot as it
  // was.
  if (formMesh[static_cast<std::size_t>(form)] != nullptr) TW3DMesh::Release(formMesh[static_cast<std::size_t>(form)]);
  formMesh[static_cast<std::size_t>(form)] = mesh;
  std::snprintf(formName[static_cast<std::size_t>(form)].data(), 32, "%s", name);
  // The rest matrices now describe the mesh just loaded, whichever form is current; SetForm works
  // them out again for its own form.
  ComputeRest(mesh);
  return 1;
}

void Morphable::SetForm(int form) {
  // A form that is out of range or has no mesh leaves the current one in place, and the matrices
  // are then refreshed for that one.
  if (form >= 0 && form < kMorphForms && formMesh[static_cast<std::size_t>(form)] != nullptr) currentForm = form;
  if (currentForm < 0) return;
  if (currentForm != 0) {
    ComputeRest(formMesh[static_cast<std::size_t>(currentForm)]);
    // A form without a reference animation keeps the earlier reference frame instead of getting
    // null.
    if (TW3DJointAnim* first = GetAnimation(0)) firstFrame = first;
  } else {
    RebuildMorph();
  }
}

int Morphable::TargetForm(int axis, float weight) const {
  // Each axis owns two neighbouring forms, the lower for negative weights: axis 1 at -0.3 gives
  // form 4, axis 2 at 0.5 gives form 7. Without that mesh the answer is the base, whose difference
  // from itself is zero, so the weight has no effect on the shape.
  const int form = 2 + 2 * axis + (weight >= 0.0F ? 1 : 0);
  return formMesh[static_cast<std::size_t>(form)] != nullptr ? form : 1;
}

void Morphable::UpdateMorph() {
  // The grades nest: the first axis changes skin, skeleton and vertices, the second skeleton and
  // vertices, the third vertices alone. Drift is measured from the weight last built, so small
  // changes add up: steps of 0.4 of the threshold trigger a rebuild at the third.
  if (std::fabs(morphWeightA - builtWeightA) >= kMorphThreshold) {
    // The built weights are set before the rebuild calls because BlendSkin and RebuildMorph choose
    // their targets and amounts from them.
    builtWeightA = morphWeightA;
    builtWeightB = morphWeightB;
    builtWeightC = morphWeightC;
    BlendSkin();
    RebuildMorph();
    BlendVertices();
  } else if (std::fabs(morphWeightB - builtWeightB) >= kMorphThreshold) {
    builtWeightB = morphWeightB;
    builtWeightC = morphWeightC;
    RebuildMorph();
    BlendVertices();
  } else if (std::fabs(morphWeightC - builtWeightC) >= kMorphThreshold) {
    builtWeightC = morphWeightC;
    BlendVertices();
  }
}

void Morphable::BlendVertices() {
  TW3DMesh* morphed = formMesh[0];
  const TW3DMesh* base = formMesh[1];
  if (morphed == nullptr || base == nullptr) return;
  ++rebuilds.vertices;
  const float weights[3] = {morphWeightA, morphWeightB, morphWeightC};
  const TW3DMesh* targets[3];
  float amount[3];
  for (int axis = 0; axis < 3; ++axis) {
    targets[axis] = formMesh[static_cast<std::size_t>(TargetForm(axis, weights[axis]))];
    // The sign went into the choice of target, so the amount is a plain magnitude.
    amount[axis] = std::fabs(weights[axis]);
  }
  for (std::int32_t p = 0; p < morphed->partCount; ++p)
    for (std::int32_t j = 0; j < morphed->parts[p]->primitiveCount; ++j) {
      TW3DPrimitive* out = morphed->parts[p]->primitives[j];
      const TW3DVertex* from = base->parts[p]->primitives[j]->vertices;
      const TW3DVertex* t[3];
      for (int axis = 0; axis < 3; ++axis) t[axis] = targets[axis]->parts[p]->primitives[j]->vertices;
      for (std::int32_t v = 0; v < out->vertexCount; ++v) {
        const TW3DVertex& b = from[v];
        float pos[3] = {b.x, b.y, b.z};
        float nor[3] = {b.nx, b.ny, b.nz};
        for (int axis = 0; axis < 3; ++axis) {
          const TW3DVertex& g = t[axis][v];
          // Each axis adds its own offset from the base vertex, so the order of the axes does not
          // matter. With base x 1, a target at 3 with weight 0.5 and another at 0 with weight
          // -0.25, x becomes 1 + 1 - 0.25 = 1.75.
          pos[0] += amount[axis] * (g.x - b.x);
          pos[1] += amount[axis] * (g.y - b.y);
          pos[2] += amount[axis] * (g.z - b.z);
          nor[0] += amount[axis] * (g.nx - b.nx);
          nor[1] += amount[axis] * (g.ny - b.ny);
          nor[2] += amount[axis] * (g.nz - b.nz);
        }
        const float length = std::sqrt(nor[0] * nor[0] + nor[1] * nor[1] + nor[2] * nor[2]);
        // Blended normals lose their unit length and are scaled back. One that cancels out to zero
        // stays zero instead of dividing by zero.
        const float scale = length > 0.0F ? 1.0F / length : 0.0F;
        TW3DVertex& o = out->vertices[v];
        o.x = pos[0], o.y = pos[1], o.z = pos[2];
        o.nx = nor[0] * scale, o.ny = nor[1] * scale, o.nz = nor[2] * scale;
      }
    }
}

void Morphable::RebuildMorph() {
  TW3DMesh* morphed = formMesh[0];
  const TW3DMesh* base = formMesh[1];
  if (morphed == nullptr || base == nullptr) return;
  ++rebuilds.skeleton;
  const TW3DMesh* targetA = formMesh[static_cast<std::size_t>(TargetForm(0, builtWeightA))];
  const TW3DMesh* targetB = formMesh[static_cast<std::size_t>(TargetForm(1, builtWeightB))];
  const TW3DMatrix root = IdentityMatrix();
  // The three matrix arrays serve as working space here: the base goes into poseMatrices, the two
  // targets into restMatrices and invRestMatrices. What the last two held before is lost.
  TW3DMesh::ComputeRestMatrices(poseMatrices.data(), base, root);
  TW3DMesh::ComputeRestMatrices(restMatrices.data(), targetA, root);
  TW3DMesh::ComputeRestMatrices(invRestMatrices.data(), targetB, root);
  const float a = std::fabs(builtWeightA), b = std::fabs(builtWeightB);
  for (std::size_t i = 0; i < poseMatrices.size(); ++i)
    for (int k = 0; k < 12; ++k) {
      const float from = poseMatrices[i].m[k];
      // Both offsets are taken from the same base value, read before the element is overwritten.
      // The third axis plays no part in the skeleton.
      poseMatrices[i].m[k] = from + a * (restMatrices[i].m[k] - from) + b * (invRestMatrices[i].m[k] - from);
    }
  TW3DMesh::DecomposeBoneMatrices(poseMatrices.data(), morphed, root);
  // The morphed mesh's bone records live in its own copied image.
  const TW3DMatrix* next = poseMatrices.data();
  for (std::int32_t p = 0; p < morphed->partCount; ++p) {
    TW3DPart* part = morphed->parts[p];
    auto* bones = const_cast<TW3DBone*>(part->bones);
    for (std::int32_t i = 0; i < part->boneCount; ++i) bones[i].rest = next[i];
    // The matrices lie in one run over all parts, so each part starts where the one before it
    // ended.
    next += part->boneCount;
  }
  // This reads the morphed mesh's bones, so it has to follow the loop that writes them. It also
  // replaces the target matrices left in the two borrowed arrays.
  if (currentForm == 0) ComputeRest(morphed);
  // The blended animations were made with the previous weights; emptying the set makes
  // GetFormAnimation blend them again when asked. DropSet clears firstFrame if it pointed into
  // that set, so it is fetched anew afterwards.
  DropSet(0);
  firstFrame = GetAnimation(0);
}

void Morphable::BlendSkin() {
  TW3DMesh* morphed = formMesh[0];
  if (morphed == nullptr || formMesh[1] == nullptr) return;
  ++rebuilds.skin;
  // The amount is in 256ths and capped at 255: a weight of -0.5 gives 128, and a weight of 1 gives
  // 256, which becomes 255.
  const auto amount = static_cast<int>(std::fabs(builtWeightA) * 256.0F);
  TW3DMesh::Blend(morphed, amount > 255 ? 255 : amount, formMesh[1],
                  formMesh[static_cast<std::size_t>(TargetForm(0, builtWeightA))]);
  // The band leaves 0 only near the ends of the first axis: 0.96 gives 2, -0.96 gives 1, and 0.95
  // itself still gives 0.
  hairBand = builtWeightA > 0.95F ? 2 : builtWeightA < -0.95F ? 1 : 0;
  for (int i = 0; i < hairPatchCount; ++i) hairPatch[static_cast<std::size_t>(i)]->weight = builtWeightA;
}
