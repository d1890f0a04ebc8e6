// The device's shader program.
#include "platform/d3d/program.h"

#include <cstdio>
#include <string>

#include "platform/d3d/gl.h"

namespace platform::d3d {

namespace {

// One program serves both vertex formats, so the same positions always give
// bit-identical depths (a z-EQUAL pass must cover exactly its first pass).
const char* const kVertexSource = R"(#version 330
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aDiffuse;
layout(location = 2) in vec4 aSpecular;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec2 aUv1;
uniform vec2 uPixelToNdc;
invariant gl_Position;
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vUv0;
out vec2 vUv1;
noperspective out vec2 vUv0Affine;
noperspective out vec2 vUv1Affine;
void main() {
  // rhw = 1/w. Zero, negative, NaN or huge rhw would make w infinite or
  // negative: bound it so such vertices still give a finite clip position.
  float rhw = aPos.w;
  if (!(rhw >= 1.0e-6)) rhw = 1.0e-6;
  if (rhw > 1.0e6) rhw = 1.0e6;
  float w = 1.0 / rhw;
  // Direct3D centres pixel (0, 0) on 0.0; GL on 0.5. Rows run top first in
  // the device's buffers, so y maps straight through.
  vec2 ndc = (aPos.xy + 0.5) * uPixelToNdc - 1.0;
  gl_Position = vec4(ndc * w, (aPos.z * 2.0 - 1.0) * w, w);
  vDiffuse = aDiffuse.zyxw;
  vSpecular = aSpecular.zyxw;
  vUv0 = aUv0;
  vUv1 = aUv1;
  vUv0Affine = aUv0;
  vUv1Affine = aUv1;
}
)";

// Untransformed vertices (position, normal, texture coordinates): the world,
// view and projection transforms and light 0, lit per vertex in view space.
const char* const kUntransformedSource = R"(#version 330
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec2 aUv0;
layout(location = 4) in vec2 aUv1;
uniform mat4 uWorldViewProjection;  // row-vector matrices, uploaded as they are
uniform mat4 uWorldView;
uniform vec2 uViewportShift;        // half a pixel in normalised units
uniform int uLighting;
uniform int uNormalise;
uniform int uSpecularOn;
uniform int uLightKind;             // 0 off, 1 point, 2 spot (as point), 3 directional
uniform vec3 uLightPosition;        // view space
uniform vec3 uLightDirection;       // view space
uniform vec4 uLightDiffuse;
uniform vec4 uLightAmbient;
uniform vec4 uLightSpecular;
uniform float uLightRange;
uniform vec3 uLightAttenuation;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialSpecular;
uniform vec4 uMaterialEmissive;
uniform float uMaterialPower;
uniform vec4 uAmbient;
invariant gl_Position;
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vUv0;
out vec2 vUv1;
noperspective out vec2 vUv0Affine;
noperspective out vec2 vUv1Affine;
void main() {
  vec4 clip = uWorldViewProjection * vec4(aPos, 1.0);
  // Direct3D's depth runs 0..w and its screen y runs down the viewport; GL's
  // runs -w..w and up. Pixel centres sit half a pixel apart.
  gl_Position = vec4(clip.x + uViewportShift.x * clip.w, -clip.y + uViewportShift.y * clip.w,
                     2.0 * clip.z - clip.w, clip.w);
  vUv0 = aUv0;
  vUv1 = aUv1;
  vUv0Affine = aUv0;
  vUv1Affine = aUv1;
  if (uLighting == 0) {
    vDiffuse = vec4(1.0);
    vSpecular = vec4(0.0);
    return;
  }
  vec3 p = (uWorldView * vec4(aPos, 1.0)).xyz;
  vec3 n = mat3(uWorldView) * aNormal;
  if (uNormalise != 0) n = normalize(n);
  vec3 diffuse = uMaterialEmissive.rgb + uMaterialAmbient.rgb * uAmbient.rgb;
  vec3 specular = vec3(0.0);
  if (uLightKind != 0) {
    vec3 toLight;
    float attenuation = 1.0;
    bool inRange = true;
    if (uLightKind == 3) {
      toLight = normalize(-uLightDirection);
    } else {
      vec3 d = uLightPosition - p;
      float dist = length(d);
      inRange = dist <= uLightRange;
      toLight = dist > 0.0 ? d / dist : vec3(0.0, 0.0, -1.0);
      float a = uLightAttenuation.x + uLightAttenuation.y * dist + uLightAttenuation.z * dist * dist;
      attenuation = a > 0.0 ? 1.0 / a : 1.0;
    }
    if (inRange) {
      float nl = max(dot(n, toLight), 0.0);
      diffuse += attenuation * (uMaterialAmbient.rgb * uLightAmbient.rgb +
                                uMaterialDiffuse.rgb * uLightDiffuse.rgb * nl);
      if (uSpecularOn != 0 && nl > 0.0 && uMaterialPower > 0.0) {
        vec3 h = normalize(toLight + vec3(0.0, 0.0, -1.0));
        specular = attenuation * uMaterialSpecular.rgb * uLightSpecular.rgb * pow(max(dot(n, h), 0.0), uMaterialPower);
      }
    }
  }
  vDiffuse = clamp(vec4(diffuse, uMaterialDiffuse.a), 0.0, 1.0);
  vSpecular = clamp(vec4(specular, 0.0), 0.0, 1.0);
}
)";

// Has no #version line and does not compile alone: BuildProgram puts that and the macros in front.
// kColour holds a stage's operation, two arguments and texture coordinate set; kAlpha the same
// with a has-texture flag last; kMisc the specular addition, the alpha test and its comparison. An
// argument's low four bits pick the source, 0x10 inverts it and 0x20 spreads its alpha, so 0x12 is
// one minus the texture. The first stage whose colour operation is 1 ends the chain. The alpha
// test compares whole numbers: alpha 0.5 becomes 128, which passes comparison 7 against a
// reference of 128.
const char* const kFragmentSource = R"(
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vUv0;
in vec2 vUv1;
noperspective in vec2 vUv0Affine;
noperspective in vec2 vUv1Affine;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform vec4 uFactor;
uniform int uAlphaRef;
out vec4 oColour;
// The stage set-up is compiled in (the device keeps one program per set-up),
// so the compiler drops every operation the set-up does not use.
const ivec4 kColour[3] = ivec4[3](ivec4(COLOUR0), ivec4(COLOUR1), ivec4(COLOUR2));
const ivec4 kAlpha[3] = ivec4[3](ivec4(ALPHA0), ivec4(ALPHA1), ivec4(ALPHA2));
const ivec4 kMisc = ivec4(MISC);
const int kPerspective = PERSPECTIVE;

vec4 Arg(int a, vec4 cur, vec4 tex) {
  int sel = a & 15;
  vec4 v = sel == 0 ? vDiffuse : sel == 1 ? cur : sel == 2 ? tex : sel == 3 ? uFactor : vSpecular;
  if ((a & 0x10) != 0) v = vec4(1.0) - v;
  if ((a & 0x20) != 0) v = vec4(v.a);
  return v;
}

vec4 Combine(int op, vec4 a, vec4 b, vec4 cur, vec4 tex) {
  switch (op) {
    case 2: return a;
    case 3: return b;
    case 4: return a * b;
    case 5: return a * b * 2.0;
    case 6: return a * b * 4.0;
    case 7: return a + b;
    case 8: return a + b - 0.5;
    case 9: return (a + b - 0.5) * 2.0;
    case 10: return a - b;
    case 11: return a + b - a * b;
    case 12: return mix(b, a, vDiffuse.a);
    case 13: return mix(b, a, tex.a);
    case 14: return mix(b, a, uFactor.a);
    case 15: return a + b * (1.0 - tex.a);
    case 16: return mix(b, a, cur.a);
  }
  return cur;
}

// Every argument lies in 0..1, so a selection or a product of arguments
// does too: its stage needs no saturation (leaving it out gives the same bits
// and spares the rasteriser a clamp a pixel).
bool StaysInRange(int op) { return op >= 1 && op <= 4; }

void main() {
  vec2 uv0 = kPerspective != 0 ? vUv0 : vUv0Affine;
  vec2 uv1 = kPerspective != 0 ? vUv1 : vUv1Affine;
  // A stage without a texture reads it as opaque white.
  vec4 t[3];
  t[0] = kAlpha[0].w != 0 ? texture(uTex0, kColour[0].w == 0 ? uv0 : uv1) : vec4(1.0);
  t[1] = kAlpha[1].w != 0 ? texture(uTex1, kColour[1].w == 0 ? uv0 : uv1) : vec4(1.0);
  t[2] = kAlpha[2].w != 0 ? texture(uTex2, kColour[2].w == 0 ? uv0 : uv1) : vec4(1.0);
  vec4 cur = vDiffuse;
  for (int i = 0; i < 3; ++i) {
    if (kColour[i].x == 1) break;
    vec4 tex = t[i];
    vec3 c = Combine(kColour[i].x, Arg(kColour[i].y, cur, tex), Arg(kColour[i].z, cur, tex), cur, tex).rgb;
    float a = cur.a;
    if (kAlpha[i].x != 1) a = Combine(kAlpha[i].x, Arg(kAlpha[i].y, cur, tex), Arg(kAlpha[i].z, cur, tex), cur, tex).a;
    cur = StaysInRange(kColour[i].x) && StaysInRange(kAlpha[i].x) ? vec4(c, a) : clamp(vec4(c, a), 0.0, 1.0);
  }
  if (kMisc.x != 0) cur.rgb = min(cur.rgb + vSpecular.rgb, vec3(1.0));
  if (kMisc.y != 0) {
    int a = int(cur.a * 255.0 + 0.5);
    int ref = uAlphaRef;
    bool pass;
    switch (kMisc.z) {
      case 1: pass = false; break;
      case 2: pass = a < ref; break;
      case 3: pass = a == ref; break;
      case 4: pass = a <= ref; break;
      case 5: pass = a > ref; break;
      case 6: pass = a != ref; break;
      case 7: pass = a >= ref; break;
      default: pass = true; break;
    }
    if (!pass) discard;
  }
  oColour = cur;
}
)";

// Returns 0 for failure, a name GL never gives a shader. The null length array makes GL read
// `source` up to its terminating zero, so it must be a C string. On success the caller owns the
// shader and has to delete it.
GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    // Zero-filled, so the message below still prints a valid string if GL writes no log; a longer
    // log is cut at 1023 characters.
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "d3d: shader compile failed: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// Turns a key into a linked program, which the caller then owns, or returns 0 after printing the
// reason. A GL context must be current. `uniforms` is filled in only on success, so after a 0 it
// holds whatever it held before. Values 0 to 27 of the key become macros in the fragment shader
// and value 28 picks the vertex shader, so keys that differ in any of these need programs of their
// own.
unsigned BuildProgram(const ProgramKey& key, ProgramUniforms* uniforms) {
  // Cannot be cut short: the fixed text is 169 characters and 28 ints of at most 11 characters add
  // 308, which makes 477 and the terminator.
  char defines[512];
  const auto& k = key.values;
  // The order of the key's values is fixed here: 0 to 11 are the three stages' colour set-ups, 12
  // to 23 their alpha set-ups, 24 to 26 the MISC values and 27 the perspective switch. Whoever
  // fills in a key must keep to it. Values 4,2,0,0 at the front become COLOUR0 4,2,0,0: operation
  // 4 multiplies source 2, the texture, by source 0, the diffuse colour, sampling with the first
  // coordinate set.
  std::snprintf(defines, sizeof defines,
                "#version 330\n#define COLOUR0 %d,%d,%d,%d\n#define COLOUR1 %d,%d,%d,%d\n#define COLOUR2 %d,%d,%d,%d\n"
                "#define ALPHA0 %d,%d,%d,%d\n#define ALPHA1 %d,%d,%d,%d\n#define ALPHA2 %d,%d,%d,%d\n"
                "#define MISC %d,%d,%d,0\n#define PERSPECTIVE %d\n",
                k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8], k[9], k[10], k[11], k[12], k[13], k[14], k[15],
                k[16], k[17], k[18], k[19], k[20], k[21], k[22], k[23], k[24], k[25], k[26], k[27]);
  // The macros go first because GLSL wants #version ahead of everything but comments and white
  // space, and because the constants at the top of the source expand them.
  const std::string fragment = std::string(defines) + kFragmentSource;
  // Both vertex sources declare the same outputs, so the one fragment source links with either.
  // Any kind other than kVertexUntransformed gets the screen-space shader.
  const GLuint vs = Compile(GL_VERTEX_SHADER, k[28] == kVertexUntransformed ? kUntransformedSource : kVertexSource);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment.c_str());
  // Tested only after both compiles, so when both shaders are broken both logs are printed. The
  // one that did compile is deleted here, as no program holds it yet.
  if (vs == 0 || fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    if (fs != 0) glDeleteShader(fs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // GL only marks an attached shader for deletion, so both live as long as the program does and go
  // with it. Nothing else has to keep their names, and the link failure below need only delete the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "d3d: program link failed: %s\n", log);
    glDeleteProgram(program);
    return 0;
  }
  // GL answers -1 for a name the linked program does not use, and glUniform calls ignore location
  // -1. So one list serves both vertex shaders: the screen-space one has no light or material
  // uniforms, the untransformed one no uPixelToNdc. A uniform the compiler dropped, such as
  // uFactor where no stage selects it, is also -1.
  uniforms->pixelToNdc = glGetUniformLocation(program, "uPixelToNdc");
  uniforms->factor = glGetUniformLocation(program, "uFactor");
  auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
  uniforms->worldViewProjection = at("uWorldViewProjection");
  uniforms->worldView = at("uWorldView");
  uniforms->viewportShift = at("uViewportShift");
  uniforms->lighting = at("uLighting");
  uniforms->normalise = at("uNormalise");
  uniforms->specularOn = at("uSpecularOn");
  uniforms->lightKind = at("uLightKind");
  uniforms->lightPosition = at("uLightPosition");
  uniforms->lightDirection = at("uLightDirection");
  uniforms->lightDiffuse = at("uLightDiffuse");
  uniforms->lightAmbient = at("uLightAmbient");
  uniforms->lightSpecular = at("uLightSpecular");
  uniforms->lightRange = at("uLightRange");
  uniforms->lightAttenuation = at("uLightAttenuation");
  uniforms->materialDiffuse = at("uMaterialDiffuse");
  uniforms->materialAmbient = at("uMaterialAmbient");
  uniforms->materialSpecular = at("uMaterialSpecular");
  uniforms->materialEmissive = at("uMaterialEmissive");
  uniforms->materialPower = at("uMaterialPower");
  uniforms->ambient = at("uAmbient");
  uniforms->alphaRef = glGetUniformLocation(program, "uAlphaRef");
  // glUniform1i writes to the program in use, so the new one has to be made current for a moment.
  // The one in use before is remembered because a program can be built while the device is between
  // draws with another program current.
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(program);
  // Ties each stage's sampler to the texture unit of the same number. Samplers start at 0, so
  // without this all three would read unit 0. The values are kept in the program object, so once
  // per program is enough; a sampler the set-up does not use has location -1 and the call does
  // nothing.
  glUniform1i(glGetUniformLocation(program, "uTex0"), 0);
  glUniform1i(glGetUniformLocation(program, "uTex1"), 1);
  glUniform1i(glGetUniformLocation(program, "uTex2"), 2);
  // Puts back the caller's program, so building one leaves the current program as it was; the
  // caller must still make the new one current before drawing with it.
  glUseProgram(static_cast<GLuint>(previous));
  return program;
}

}  // namespace platform::d3d
