// The device's private state, shared by the device and its textures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/d3d/d3d.h"
#include "platform/d3d/draw_pass.h"
#include "platform/d3d/program.h"

namespace platform::d3d {

// Sets GL's raster state (depth test and writes, depth clamp, blending,
// culling, fill mode, colour mask) the way the device draws under these
// render states. Main thread, on the window's GL context.
void ApplyRasterStates(const std::array<std::uint32_t, kRenderStateCount>& renderStates);

// Sets a GL sampler object's wrapping and filters the way the device samples
// a stage under these stage states. Main thread, on the window's GL context.
void ApplySamplerStates(unsigned sampler, const std::array<std::uint32_t, kStageStateCount>& stageStates);

// The triangle draws handed GL, by every device (DeviceDrawCalls).
std::uint64_t& DrawCallCount();
bool DrawMergingOn();
bool PersistentStreamsOn();

struct StateBlockEntry {
  enum Kind { Render, Stage, Bind } kind;
  int stage;
  int state;
  std::uint32_t value;
  Texture* texture;
};

// The device watches its target surface: a lock (or fill, copy, present) of
// the surface first reads back what was drawn, and the processor's writes go
// into the colour buffer before the next draw. Each side is copied only when
// the other changed it, so frames nobody locks cost no copy; a flip shows the
// colour buffer itself, the surface's pixels left behind until read.
struct Device::Impl final : ddraw::SurfaceObserver {
  ddraw::Surface* target = nullptr;  // null once the surface detached us
  bool drawnSinceRead = false;       // the colour buffer is newer than the surface
  bool writtenSinceUpload = false;   // the surface is newer than the colour buffer
  int width = 0, height = 0;
  bool wide = false;  // a 32-bit target: 8 bits a channel, else 565
  DeviceCaps caps;

  unsigned fbo = 0, colourTex = 0, depthTex = 0;
  unsigned vao = 0, vbo = 0, ibo = 0;
  std::array<unsigned, kTexturedStages> samplers{};

  struct Program {
    unsigned name = 0;
    ProgramUniforms uniforms;
    std::uint32_t factor = 0;  // what its uniforms hold now
    int alphaRef = -1;
    bool factorSet = false;
  };
  std::map<ProgramKey, Program> programs;
  Program* current = nullptr;
  ProgramKey currentKey;

  std::array<std::uint32_t, kRenderStateCount> renderStates{};
  std::array<std::array<std::uint32_t, kStageStateCount>, kStageCount> stageStates{};
  std::array<Texture*, kStageCount> textures{};
  // Set by the states each covers, cleared once GL has them.
  bool samplersDirty = true;
  bool rasterDirty = true;
  // The screen-space vertex format the vertex arrays' attributes are set up
  // for (0: none, or the untransformed layout): the vertex array keeps them
  // from draw to draw, so a draw in the same format sets none again.
  std::uint32_t attributeFvf = 0;
  // The device keeps GL (framebuffer, program, vertex arrays) between draws
  // of a scene; rebinding the framebuffer would make the rasteriser flush.
  bool entered = false;
  std::array<unsigned, kTexturedStages> boundNames{};

  Viewport viewport;
  bool inScene = false;

  // Consecutive screen-space draws under the same states go to GL as one
  // draw: the rasteriser takes a draw's triangles in order, so the pixels
  // are those of the separate draws. The batch is drawn (Flush) before any
  // change that could alter what it draws: a draw under other render states,
  // stage states or stage textures than it opened under, a texture written
  // or destroyed, the viewport, a clear, a lock or read-back, the flip, a
  // vertex-buffer draw, leaving GL. Its GL state was set when it opened, and
  // setting a state hands GL nothing, so a state changed and changed back
  // between two draws (a draw that sets a state for itself and restores it)
  // leaves the batch open.
  struct Batch {
    bool open = false;
    std::uint32_t fvf = 0;
    bool colour = true;
    // Whether its program adds the vertices' specular colour (AddsSpecular).
    bool specular = true;
    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    // Where its draws write: GL's own buffers mapped while it is open (the
    // ranges at vertexAt and indexAt bytes into the current pair, room for
    // vertexRoom vertices and indexRoom indices), else the copies below,
    // handed to GL when it is drawn.
    unsigned char* vertexOut = nullptr;
    std::uint16_t* indexOut = nullptr;
    std::size_t vertexAt = 0, indexAt = 0;
    std::uint32_t vertexRoom = 0, indexRoom = 0;
    std::vector<unsigned char> vertices;
    std::vector<std::uint16_t> indices;
  } batch;
  // The batches' own GL buffers, written in turn: a batch writes the range
  // after the last one's in the current pair (no queued draw reads it), and
  // one that does not fit moves on to the next pair, marking the one it
  // leaves with a fence; a pair is written again only once its fence has
  // passed, so the same memory serves frame after frame. Where GL keeps a
  // store mapped while it draws from it (persistent and coherent), a pair is
  // mapped once when made and a batch only writes into it; elsewhere each
  // batch maps its range (unsynchronised) and unmaps it when drawn.
  struct StreamPair {
    unsigned vertices = 0, indices = 0;  // buffer names (0: not made yet)
    std::size_t verticesUsed = 0, indicesUsed = 0;
    void* fence = nullptr;  // GLsync: the draws that read the pair
    // The stores' persistent mappings (null: mapped a batch at a time).
    unsigned char* vertexMap = nullptr;
    unsigned char* indexMap = nullptr;
  };
  std::array<StreamPair, 3> streams{};
  // GL can keep a store mapped while it draws from it (and has not refused to).
  bool persistentStores = false;
  std::size_t streamAt = 0;
  bool streamBound = false;  // the current pair is bound (not the vertex-buffer draws' vbo, ibo)
  // Makes the current pair's stores, bound: persistently mapped where GL
  // has it and the setting asks for it, else plain stores.
  void MakeStreamStores(StreamPair* pair);
  // Opens the batch's ranges for draws of `stride` bytes a vertex, with room
  // for at least `vertices` and `indices`; a batch too large for a pair, or
  // one GL maps nothing for, keeps its own copies.
  void OpenBatchStreams(std::size_t stride, std::uint32_t vertices, std::uint32_t indices);
  // Binds the vertex-buffer draws' vbo and ibo (leaving the pairs).
  void BindOwnBuffers();
  void DeleteStreams();
  // The next draw joins the open batch only under the states it opened
  // under. Rather than a copy of every state at each opening, the device
  // keeps, for each state changed since (a render state, a stage state or a
  // stage texture: its slot), the value it opened under, and the number of
  // slots whose value now differs from it; a state changed and changed back
  // leaves that number as it was.
  static constexpr int kStageSlots = kRenderStateCount;
  static constexpr int kTextureSlots = kStageSlots + kStageCount * kStageStateCount;
  static constexpr int kStateSlots = kTextureSlots + kStageCount;
  std::array<std::uint64_t, kStateSlots> openedValue{};
  std::array<std::uint64_t, kStateSlots> openedIn{};  // the batch whose value openedValue holds
  std::uint64_t batchNumber = 0;                      // counts the batches opened
  int statesDiffering = 0;
  // A state's value changes from `from` to `to`: keeps the count of the
  // slots that differ from the open batch's.
  void StateMoves(int slot, std::uint64_t from, std::uint64_t to) {
    if (!batch.open) return;
    if (openedIn[slot] != batchNumber) {
      openedIn[slot] = batchNumber;
      openedValue[slot] = from;
    }
    statesDiffering += static_cast<int>(to != openedValue[slot]) - static_cast<int>(from != openedValue[slot]);
  }
  // Draws the open batch, if any; the device is entered while one is open.
  void Flush();

  std::vector<std::optional<std::vector<StateBlockEntry>>> blocks;
  std::optional<std::vector<StateBlockEntry>> recording;

  std::array<Matrix, 3> transforms{};
  Light light{};
  bool lightOn = false;
  Material material;

  std::vector<std::uint16_t> depthCopy;
  bool depthLocked = false;

  std::vector<Texture*> liveTextures;

  void Record(const StateBlockEntry& entry) {
    if (recording) recording->push_back(entry);
  }
  void Forget(Texture* texture);
  // Makes the device's framebuffer, program and vertex arrays current; Leave
  // hands GL back in the state the surface presentation expects. Draws in a
  // scene stay entered; the scene's end, locks and copies leave.
  void Enter();
  void Leave();
  void LeaveUnlessInScene() {
    if (!inScene) Leave();
  }
  void BeforeCpuAccess(const ddraw::Surface& surface) override;
  void AfterCpuWrite(const ddraw::Surface& surface) override;
  void Detached(const ddraw::Surface& surface) override;
  bool HoldsNewerPicture(const ddraw::Surface& surface) override;
  void CopyPictureInto(const ddraw::Surface& surface, unsigned texture) override;
  // The copies between the colour buffer and the target's pixels; the GL
  // context is current.
  void ReadTarget();
  void UploadTarget();

  void ApplyRaster();
  // A draw cannot change a pixel's colour under source-alpha blending with
  // a source alpha of 0 everywhere (the first stage's alpha is the vertices'
  // diffuse alpha, alone or times another value, and every vertex's diffuse
  // alpha is 0): such a draw writes depth only. AlphaDecidesColour says
  // whether the states make the vertices' alpha decide it; WritesColour
  // answers for a draw whose vertices hold `colours`.
  bool AlphaDecidesColour() const;
  bool WritesColour(const VertexColours& colours) const { return !AlphaDecidesColour() || colours.AnyAlpha(); }
  // Whether the specular colour adds anything to a pre-transformed draw:
  // specular enabled and some vertex's specular colour not black. Adding
  // black changes no pixel (the stages' colour is already at most 1), so
  // such a draw runs a program without the addition and its interpolant.
  bool AddsSpecular(const VertexColours& colours) const {
    return renderStates[RS_SPECULARENABLE] != 0 && colours.AnySpecular();
  }
  // `specular` false leaves the specular addition out whatever the state.
  void ApplyStages(int vertexKind, bool specular = true);
  ProgramKey KeyOfStates(int vertexKind, bool specular = true) const;
  // The program for `key`, built on first use; null when it fails to build.
  Program* ProgramFor(const ProgramKey& key);
};

}  // namespace platform::d3d
