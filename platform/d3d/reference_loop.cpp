// The minimal direct OpenGL loop the device is measured against.
#include "platform/d3d/reference_loop.h"

#include <string>
#include <vector>

#include "platform/d3d/device_impl.h"
#include "platform/d3d/gl.h"

namespace platform::d3d::reference {

namespace {

// Renders triangles straight through OpenGL into a private 565 colour and 16-bit depth
// framebuffer, keeping its whole set-up in the one static `s`. Open builds the framebuffer, a
// program for each combination of read count and specular flag, the samplers and the vertex
// layout, and leaves them bound. The setters then only switch state between batches, and Draw
// relies on whatever is bound at that moment. Texture unit 0 stays the active unit between calls,
// which UseTexture depends on. Close unbinds and deletes everything, so another Open can follow.
struct State {
  int width = 0, height = 0;
  GLuint fbo = 0, colour = 0, depth = 0, texture = 0, vao = 0, vbo = 0, ibo = 0;
  // Further textures of the opening texels that UseTexture switches to, made
  // on first use; the opening one is texture 0.
  std::vector<GLuint> more;
  // Textures of given texels (AddTexture), numbered from 0, and one sampler
  // per stage, as the device samples each stage through a sampler object.
  std::vector<GLuint> given;
  GLuint samplers[kTexturedStages] = {};
  // Own copy of the opening picture, because UseTexture may create further textures from it long
  // after the caller's buffer is gone.
  std::vector<std::uint16_t> texels;
  // `bound` is the UseTexture index now on unit 0, or -1 when an AddTexture or BindTexture texture
  // sits there. No index passed to UseTexture can match -1, so its next call rebinds.
  int textureSize = 0, bound = 0;
  // One program per number of texture reads (0..kTexturedStages), without
  // and with the vertices' specular colour added.
  GLuint programs[kTexturedStages + 1][2] = {};
  // `reads` and `specular` mirror the program in use. The setters compare against them to skip
  // redundant switches, so any new code that calls glUseProgram must keep them in step.
  int reads = 1;
  bool specular = false;
} s;

// Neither source carries a #version line: Open puts it in front together with the defines, since
// GLSL wants it first. Multiplying the position by w cancels the later divide, so a vertex stays
// at its screen position while its colour and coordinates interpolate in perspective; with rhw
// 0.5, w is 2 and x is doubled, then halved. The `.zyxw` swizzle turns colour bytes stored as B,
// G, R, A into RGBA. Y is not flipped, so picture row 0 lands in the framebuffer's lowest row.
const char* const kVs = R"(
invariant gl_Position;
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aSpecular;
uniform vec2 uScale;
out vec4 vColour;
out vec2 vUv;
#if SPECULAR
out vec3 vSpecular;
#endif
void main() {
  // rhw bounded as the device bounds it (the depth reset's rhw is 0).
  float rhw = aPos.w;
  if (!(rhw >= 1.0e-6)) rhw = 1.0e-6;
  if (rhw > 1.0e6) rhw = 1.0e6;
  float w = 1.0 / rhw;
  gl_Position = vec4(((aPos.xy + 0.5) * uScale - 1.0) * w, (aPos.z * 2.0 - 1.0) * w, w);
  vColour = aColour.zyxw;
  vUv = aUv;
#if SPECULAR
  vSpecular = aSpecular.zyx;
#endif
})";
// Each read at its own coordinates, so none can be shared with another.
const char* const kFs = R"(
in vec4 vColour;
in vec2 vUv;
#if SPECULAR
in vec3 vSpecular;
#endif
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
out vec4 oColour;
void main() {
  vec4 c = vColour;
#if READS > 0
  c *= texture(uTex0, vUv);
#endif
#if READS > 1
  c *= texture(uTex1, vUv.yx);
#endif
#if READS > 2
  c *= texture(uTex2, vUv * 0.5);
#endif
#if SPECULAR
  c.rgb = min(c.rgb + vSpecular, vec3(1.0));
#endif
  oColour = c;
})";

// glShaderSource copies the text, so callers may pass the c_str() of a temporary string.
GLuint Shader(GLenum kind, const char* src) {
  GLuint sh = glCreateShader(kind);
  glShaderSource(sh, 1, &src, nullptr);
  glCompileShader(sh);
  return sh;
}

// Uploads to whichever unit is active and leaves the new texture bound there, so the caller has to
// bind what it really wants afterwards.
GLuint MakeTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, s.textureSize, s.textureSize, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
               s.texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Only level 0 exists. Capping the range there keeps the texture complete even under a sampler
  // that asks for mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return name;
}

}  // namespace

bool Open(int width, int height, const std::uint16_t* texels565, int textureSize) {
  s.width = width;
  s.height = height;
  glGenTextures(1, &s.colour);
  glBindTexture(GL_TEXTURE_2D, s.colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
  glGenTextures(1, &s.depth);
  glBindTexture(GL_TEXTURE_2D, s.depth);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
               nullptr);
  s.textureSize = textureSize;
  s.texels.assign(texels565, texels565 + static_cast<std::size_t>(textureSize) * static_cast<std::size_t>(textureSize));
  s.texture = MakeTexture();
  s.bound = 0;
  glGenFramebuffers(1, &s.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.colour, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.depth, 0);
  // The result reports the framebuffer's completeness alone. Set-up carries on either way, so
  // Close has the same objects to delete.
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  for (int specular = 0; specular < 2; ++specular) {
    const std::string defines = "#version 330\n#define SPECULAR " + std::to_string(specular) + "\n";
    // One vertex shader serves every read count of this specular setting, so it is released only
    // after the inner loop.
    GLuint vs = Shader(GL_VERTEX_SHADER, (defines + kVs).c_str());
    for (int reads = 0; reads <= kTexturedStages; ++reads) {
      const std::string source = defines + "#define READS " + std::to_string(reads) + "\n" + kFs;
      GLuint fs = Shader(GL_FRAGMENT_SHADER, source.c_str());
      GLuint program = s.programs[reads][specular] = glCreateProgram();
      glAttachShader(program, vs);
      glAttachShader(program, fs);
      glLinkProgram(program);
      // A shader attached to a program is merely marked here; GL frees it when the program goes.
      glDeleteShader(fs);
      glUseProgram(program);
      // Uniforms belong to the program in use, hence the glUseProgram just before. The scale maps
      // pixels to -1..1: at width 640, x = 319.5 gives 320 * 2 / 640 - 1 = 0, the centre.
      glUniform2f(glGetUniformLocation(program, "uScale"), 2.0F / static_cast<float>(width),
                  2.0F / static_cast<float>(height));
      for (int unit = 0; unit < kTexturedStages; ++unit)
        glUniform1i(glGetUniformLocation(program, ("uTex" + std::to_string(unit)).c_str()), unit);
    }
    glDeleteShader(vs);
  }
  // Every unit reads the opening texture, linearly filtered and repeating,
  // until told otherwise.
  glGenSamplers(kTexturedStages, s.samplers);
  // Counts down so that unit 0 is the active one when the loop ends.
  for (int unit = kTexturedStages - 1; unit >= 0; --unit) {
    glSamplerParameteri(s.samplers[unit], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(s.samplers[unit], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindSampler(static_cast<GLuint>(unit), s.samplers[unit]);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, s.texture);
  }
  s.reads = 1;
  s.specular = false;
  glUseProgram(s.programs[1][0]);
  glGenVertexArrays(1, &s.vao);
  glBindVertexArray(s.vao);
  glGenBuffers(1, &s.vbo);
  glGenBuffers(1, &s.ibo);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  // The element buffer binding is recorded in the vertex array, so the array must be bound first.
  // Draw fills both buffers without binding them again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
  glEnableVertexAttribArray(0);
  // The 32-byte vertex holds four floats of position at 0, diffuse at 16, specular at 20 and two
  // texture coordinates at 24. Attributes 2 and 3 are therefore not in memory order.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 32, reinterpret_cast<const void*>(16));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(24));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, 32, reinterpret_cast<const void*>(20));
  glViewport(0, 0, width, height);
  // The device's fixed raster set-up: no dithering, the whole picture as its
  // scissor, pre-transformed depths never clipped.
  glDisable(GL_DITHER);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, width, height);
  glEnable(GL_DEPTH_CLAMP);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  return ok;
}

void Close() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A program in use is not deleted until it is released, so unbinding comes before the deletions
  // below.
  glUseProgram(0);
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_CLAMP);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  // Fill mode and culling are undone here although Open never sets them, since SetRasterStates may
  // have changed them.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_DITHER);
  glDeleteBuffers(1, &s.vbo);
  glDeleteBuffers(1, &s.ibo);
  glDeleteVertexArrays(1, &s.vao);
  for (auto& programs : s.programs)
    for (GLuint& program : programs) {
      glDeleteProgram(program);
      program = 0;
    }
  glDeleteFramebuffers(1, &s.fbo);
  // Clears each unit's sampler and texture, again ending on unit 0.
  for (int unit = kTexturedStages - 1; unit >= 0; --unit) {
    glBindSampler(static_cast<GLuint>(unit), 0);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glDeleteSamplers(kTexturedStages, s.samplers);
  if (!s.given.empty()) glDeleteTextures(static_cast<GLsizei>(s.given.size()), s.given.data());
  s.given.clear();
  GLuint textures[3] = {s.colour, s.depth, s.texture};
  glDeleteTextures(3, textures);
  if (!s.more.empty()) glDeleteTextures(static_cast<GLsizei>(s.more.size()), s.more.data());
  s.more.clear();
  s.texels.clear();
}

void Clear() {
  // glClear obeys the write masks, so both are opened first; after SetColourWrites(false) the
  // colour would otherwise survive. They stay open afterwards.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SetBlend(bool on) {
  if (on) glEnable(GL_BLEND);
  else glDisable(GL_BLEND);
}

void SetDepthAlways(bool on) { glDepthFunc(on ? GL_ALWAYS : GL_LEQUAL); }

void SetRasterStates(const std::array<std::uint32_t, kRenderStateCount>& renderStates) {
  ApplyRasterStates(renderStates);
}

void SetColourWrites(bool on) {
  const GLboolean v = on ? GL_TRUE : GL_FALSE;
  glColorMask(v, v, v, v);
}

void SetTextureReads(int count) {
  // Out-of-range counts are clamped because the value indexes `programs`; -2 becomes 0, for
  // instance.
  if (count < 0) count = 0;
  if (count > kTexturedStages) count = kTexturedStages;
  if (count == s.reads) return;
  s.reads = count;
  glUseProgram(s.programs[count][s.specular ? 1 : 0]);
}

void SetSpecularAdd(bool on) {
  if (on == s.specular) return;
  s.specular = on;
  glUseProgram(s.programs[s.reads][on ? 1 : 0]);
}

void UseTexture(int index) {
  // Indices are filled in without gaps: UseTexture(3) on a fresh loop makes textures 1, 2 and 3,
  // then binds the third. MakeTexture changes the binding as it goes, so the final bind is needed
  // even for a new texture.
  if (index < 0) index = 0;
  if (index == s.bound) return;
  while (static_cast<int>(s.more.size()) < index) s.more.push_back(MakeTexture());
  s.bound = index;
  glBindTexture(GL_TEXTURE_2D, index == 0 ? s.texture : s.more[static_cast<std::size_t>(index - 1)]);
}

int AddTexture(const std::uint8_t* rgba, int width, int height) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows are taken as tightly packed. The setting stays in force for later uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  s.given.push_back(name);
  s.bound = -1;  // unit 0 holds the new texture now
  return static_cast<int>(s.given.size()) - 1;
}

void BindTexture(int stage, int number) {
  // An unknown stage or number leaves the present binding untouched.
  if (stage < 0 || stage >= kTexturedStages || number < 0 || number >= static_cast<int>(s.given.size())) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
  glBindTexture(GL_TEXTURE_2D, s.given[static_cast<std::size_t>(number)]);
  if (stage == 0) s.bound = -1;
  // UseTexture binds on the active unit without selecting one, so unit 0 has to be put back.
  glActiveTexture(GL_TEXTURE0);
}

void SetSampler(int stage, const std::array<std::uint32_t, kStageStateCount>& stageStates) {
  if (stage >= 0 && stage < kTexturedStages) ApplySamplerStates(s.samplers[stage], stageStates);
}

void Draw(const platform::d3d::TLVertex* vertices, int vertexCount, const std::uint16_t* indices, int indexCount) {
  // Both buffers get fresh storage on each call, so data of earlier draws still in flight is not
  // overwritten. The 32 must match both the size of TLVertex and the stride set in Open.
  glBufferData(GL_ARRAY_BUFFER, vertexCount * 32, vertices, GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCount * 2, indices, GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
}

void ReadBack(std::uint16_t* pixels) {
  // Rows of two-byte pixels come out unpadded. At width 5 a row is 10 bytes, which GL's default
  // alignment of 4 would stretch to 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 2);
  // GL reads from the lowest row up, and the vertex shader put the picture's top row there, so
  // `pixels` starts with the top row.
  glReadPixels(0, 0, s.width, s.height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels);
}

}  // namespace platform::d3d::reference
