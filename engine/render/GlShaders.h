#pragma once
// GLSL sources of the renderer's programs (internal). Each program's source is one body that
// both targets compile, after the header of its target: GLSL 3.30 core on the desktop, GLSL ES
// 3.00 for WebGL 2 in the web build. The bodies keep to what both read.
namespace engine::shaders {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
#else
inline constexpr const char* kHeader = "#version 330 core\n";
#endif

// Meshes: instanced model and normal matrices per instance; LIT is defined for the lit variant.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec3 i_n0;
layout(location = 9) in vec3 i_n1;
layout(location = 10) in vec3 i_n2;
uniform mat4 u_viewProj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec4 w = mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0);
    v_world = w.xyz;
    v_normal = mat3(i_n0, i_n1, i_n2) * a_normal;
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * w;
}
)";

// Lighting is summed in linear space and converted back at the end, while the unlit variant adds
// emission to the colour unconverted. Local lights fade to zero at their range: with range 10 and
// distance 5, r is 0.5 and the falloff is (1 - 0.25) squared, about 0.56. The 1e-4 floor avoids
// dividing by zero at the light's own position. Spots need the outer cosine below the inner one,
// as smoothstep is undefined otherwise. Normals are flipped on back faces so both sides light
// properly, and v is flipped when sampling.
inline constexpr const char* kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform bool u_useTexture;
uniform bool u_opaque;
uniform sampler2D u_texture;
#ifdef LIT
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform int u_dirCount;
uniform vec3 u_dirToLight[2];
uniform vec3 u_dirColor[2];
uniform int u_localCount;
uniform vec3 u_localPos[8];
uniform vec3 u_localDir[8];
uniform vec3 u_localColor[8];
uniform vec4 u_localParams[8];  // 1/range, cos outer, cos inner, 1 for spot
#endif
out vec4 o_color;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toGamma(vec3 c) { return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)); }

void main() {
    vec4 albedo = u_color * v_color;
    if (u_useTexture) albedo *= texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y));
#ifdef LIT
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    for (int i = 0; i < u_dirCount; ++i)
        light += u_dirColor[i] * max(dot(n, u_dirToLight[i]), 0.0);
    for (int i = 0; i < u_localCount; ++i) {
        vec3 d = u_localPos[i] - v_world;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float r = dist * u_localParams[i].x;
        float fall = clamp(1.0 - r * r, 0.0, 1.0);
        fall *= fall;
        if (u_localParams[i].w > 0.5)
            fall *= smoothstep(u_localParams[i].y, u_localParams[i].z, dot(-l, u_localDir[i]));
        light += u_localColor[i] * fall * max(dot(n, l), 0.0);
    }
    vec3 rgb = toGamma(toLinear(albedo.rgb) * light + toLinear(u_emission));
#else
    vec3 rgb = clamp(albedo.rgb + u_emission, 0.0, 1.0);
#endif
    o_color = vec4(rgb, u_opaque ? 1.0 : albedo.a);
}
)";

// The sky: one triangle over the screen at the far plane, bottom colour to top colour.
inline constexpr const char* kSkyVertex = R"(
out float v_t;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    v_t = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), so v_t is 0, 0 and 2 at the corners but
// runs from 0 to 1 over the visible part. Depth comes out at exactly 1.0, so a strict less-than
// test against a depth buffer cleared to 1 would reject the sky.
inline constexpr const char* kSkyFragment = R"(
in float v_t;
uniform vec4 u_top;
uniform vec4 u_bottom;
out vec4 o_color;
void main() {
    o_color = vec4(mix(u_bottom.rgb, u_top.rgb, clamp(v_t, 0.0, 1.0)), 1.0);
}
)";

// UI quads in screen pixels, top-left origin; up to 8 textures per batch picked by a slot.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_slotGrey;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out int v_slot;
flat out int v_grey;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_slot = int(a_slotGrey.x + 0.5);
    v_grey = int(a_slotGrey.y + 0.5);
    gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// The slot is a flat int, so it isn't interpolated across a quad; any value outside 0 to 6 falls
// through to texture 7. Grey is applied after the tint and leaves alpha alone: pure red becomes
// 0.299 in all three channels.
inline constexpr const char* kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
flat in int v_slot;
flat in int v_grey;
uniform sampler2D u_tex[8];
out vec4 o_color;
void main() {
    vec4 t;
    // Sampler arrays take only constant indices in this GLSL version.
    if (v_slot == 0) t = texture(u_tex[0], v_uv);
    else if (v_slot == 1) t = texture(u_tex[1], v_uv);
    else if (v_slot == 2) t = texture(u_tex[2], v_uv);
    else if (v_slot == 3) t = texture(u_tex[3], v_uv);
    else if (v_slot == 4) t = texture(u_tex[4], v_uv);
    else if (v_slot == 5) t = texture(u_tex[5], v_uv);
    else if (v_slot == 6) t = texture(u_tex[6], v_uv);
    else t = texture(u_tex[7], v_uv);
    vec4 c = t * v_color;
    if (v_grey != 0) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
    o_color = c;
}
)";

}  // namespace engine::shaders
