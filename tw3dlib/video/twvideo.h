// TWVideo: plays a video file inside the 3-D scene. Frames are decoded into
// a 16-bit frame buffer, copied into a grid of 256 x 256 raw textures (and,
// when asked, a 1/8-size thumbnail texture) and drawn as screen-space quads
// through the renderer's materials.
//
// Contract: objects are made, opened, drawn, closed and destroyed on the main
// thread (the renderer's). One other thread, the game's frame timer, may call
// NextFrame; it holds the video lock (Lock/Unlock, which also raise the busy
// flag) around it. Every operation that touches a video's buffer or textures
// takes the same recursive lock itself as well, so the two threads never work
// on a video at once. NextFrame allocates nothing from the engine allocator.
// A video owns its decoder handle, frame buffer (engine memory), tile
// textures and materials until Close. Local-only: nothing here feeds game
// state.
#pragma once

#include <cstdint>

namespace platform::video {
struct Video;
}
struct TW3DTexture;
struct TW3DMaterial;
struct TW_AudioSystem;

class TWVideo {
 public:
  static constexpr int kTileSize = 256;

  // The first live video makes the video-memory cache keep 8 opaque slots;
  // the last one to go lets it return them.
  TWVideo();
  ~TWVideo();
  TWVideo(const TWVideo&) = delete;
  TWVideo& operator=(const TWVideo&) = delete;

  // Records the audio system a sound track would play through. The decoder
  // plays no sound, so nothing else happens; nothing calls this yet.
  static void SetSoundSystem(TW_AudioSystem* audioSystem);
  static TW_AudioSystem* SoundSystem();

  // Closes what was open, then opens `fileName` (a game path). `opaque`
  // non-zero: 555 or 565 textures as the device's opaque format; zero: 4444
  // textures, every pixel opaque. `thumbnail` non-zero also keeps a picture of
  // a 1/8 of the size when that fits a 256 x 256 texture. Every tile starts
  // black. 1 when open; 0 with the video closed (missing or corrupt file, no
  // memory or textures).
  int Open(const char* fileName, int opaque, int thumbnail);
  // Decodes the next frame into the frame buffer and the textures and counts
  // it shown; nothing without an open file or once every frame was shown.
  void NextFrame();
  // Copies the frame buffer into the tile textures and the thumbnail.
  void Upload();
  // Frees the decoder, textures, materials and buffer; every field zero.
  void Close();

  // Remembers a Draw for DrawQueued (open videos only).
  void QueueDraw(std::uint32_t colour, float x, float y, float width, float height, int depthWrite, int depthTest);
  // Runs the current video's queued Draw once.
  static void DrawQueued();
  // Draws the video at (x, y) scaled to width x height (0: the screen's),
  // modulated by `colour` (0xAARRGGBB). Depth test LESSEQUAL when `depthTest`
  // is set, else ALWAYS; depth writes as `depthWrite`. Both go back to
  // LESSEQUAL and on afterwards. Between the device's BeginScene and EndScene.
  void Draw(std::uint32_t colour, float x, float y, float width, float height, int depthWrite, int depthTest);

  // The video lock (recursive) with its busy flag: 1 from Lock to Unlock.
  static void Lock();
  static void Unlock();
  static int IsBusy();

  // The last video opened (null once it is destroyed) and the live count.
  static TWVideo* Current();
  static int LiveCount();

  int Width() const { return width_; }
  int Height() const { return height_; }
  int FramesPerSecond() const { return framesPerSecond_; }
  int FrameCount() const { return frameCount_; }
  int FramesShown() const { return framesShown_; }
  int IsOpen() const { return open_; }
  int IsOpaque() const { return opaque_; }
  int TilesAcross() const { return tilesAcross_; }
  int TilesDown() const { return tilesDown_; }
  // Tile (column, row); null out of range or while closed.
  TW3DTexture* TileTexture(int column, int row) const;
  TW3DMaterial* TileMaterial(int column, int row) const;
  // Null without a thumbnail; its picture fills the top-left
  // ThumbnailWidth() x ThumbnailHeight() pixels of the texture.
  TW3DTexture* ThumbnailTexture() const { return thumbTexture_; }
  TW3DMaterial* ThumbnailMaterial() const { return thumbMaterial_; }
  int ThumbnailWidth() const { return thumbWidth_; }
  int ThumbnailHeight() const { return thumbHeight_; }
  // width x height pixels, rows packed; null while closed.
  const std::uint16_t* FrameBuffer() const { return frameBuffer_; }

 private:
  struct Queued {
    std::uint32_t colour;
    float x, y, width, height;
    std::uint8_t depthWrite, depthTest;
    int queued;
  };

  void Clear();
  int SurfaceType() const;
  void UploadTile(int column, int row);
  void UploadThumbnail();

  int width_, height_;
  int framesPerSecond_;
  int frameCount_, framesShown_;
  int open_;
  int opaque_;
  platform::video::Video* handle_;
  int tilesAcross_, tilesDown_;
  TW3DMaterial** tileMaterials_;
  TW3DTexture** tileTextures_;
  TW3DMaterial* thumbMaterial_;
  TW3DTexture* thumbTexture_;
  int thumbWidth_, thumbHeight_;
  std::uint16_t* frameBuffer_;
  // A 256 x 256 picture for textures kept at half size (low-resolution
  // textures): filled, then reduced into the texture's own pixels.
  std::uint16_t* fullTile_;
  Queued queued_;
  int decoded_;
};
