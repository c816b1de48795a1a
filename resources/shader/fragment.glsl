// A sky of blue cloud noise drifting diagonally, and in some fifths of a second a pale
// blue-white lightning bolt with a wide glow.
//
// The picture covers iResolution (only its height is read), of which the viewport is the
// part whose bottom-left corner lies at iOffset, in pixels: a window that shows the whole
// picture has iOffset (0, 0), and one monitor's window of a picture spanning several has
// its place in the whole. iTime is in seconds. iNoLightning true leaves the bolt out;
// false, as every uniform starts, draws it.
//
// The picture is that of the straightforward form kept in resources/shader/reference, in
// which every fragment walks all 100 steps of the bolt; this form does the same work only
// where it changes the picture (see main).
uniform vec2 iResolution;
uniform vec2 iOffset;
uniform float iTime;
uniform bool iNoLightning;

// The bolt's path, worked out once per frame by the vertex stage: five pieces of twenty steps,
// each the point where it starts (xy) and the least and greatest x of its segments (zw),
// and the last step, where it starts (xy) and the step itself (zw).
varying vec4 piece[5];
varying vec4 lastStep;

float hash(float x)
{
    return fract(21654.6512 * sin(385.51 * x));
}

float hash(vec2 p)
{
    return fract(1654.65157 * sin(15.5134763 * p.x + 45.5173247 * p.y + 5.21789));
}

vec2 hash2(vec2 p)
{
    return vec2(hash(0.754 * p), hash(1.5743 * p + 4.5476351));
}

// Two channels of value noise.
vec2 noise2(vec2 x)
{
    vec2 c = floor(x);
    vec2 f = fract(x);
    vec2 w = f * f * (3.0 - 2.0 * f);
    vec2 bottom = mix(hash2(c), hash2(c + vec2(1.0, 0.0)), w.x);
    vec2 top = mix(hash2(c + vec2(0.0, 1.0)), hash2(c + vec2(1.0, 1.0)), w.x);
    return mix(bottom, top, w.y);
}

// Eight octaves, weights 1 down to 1/128.
vec2 fbm2(vec2 x)
{
    vec2 sum = vec2(0.0);
    float amplitude = 1.0;
    for (int i = 0; i < 8; i++) {
        sum += amplitude * noise2(x);
        x *= 2.0;
        amplitude *= 0.5;
    }
    return sum;
}

// Distance from pa to the segment from -0.2 * ba to ba.
float dseg(vec2 ba, vec2 pa)
{
    float h = clamp(dot(pa, ba) / dot(ba, ba), -0.2, 1.0);
    return length(pa - ba * h);
}

void main()
{
    vec2 p = 2.0 * (gl_FragCoord.xy + iOffset) / iResolution.y - 1.0;

    // One fractal sum, at the point of the half the fragment is in: a driver that runs both
    // sides of a branch under a mask would otherwise compute two.
    bool upper = p.y >= 0.0;
    float f = fbm2(upper ? (p + 0.2) * p.y + 0.1 * iTime : p + 0.2 + 0.1 * iTime).x;
    float c = upper ? (1.0 - f) * p.y : (1.0 - f) * p.y * p.y;

    vec3 col1 = c * vec3(0.3, 0.5, 1.0);
    vec3 col = vec3(0.0);

    // One draw per fifth of a second decides whether there is a bolt and where it starts.
    float t = hash(floor(5.0 * iTime));

    if (!iNoLightning && hash(t + 2.3) > 0.6) {
        // The bolt is a wide glow around its last segment plus a sharp core
        // exp(-55 mdist), mdist being the distance to the nearest of its 100 segments. The
        // core is below 1e-5 farther than reach from every segment, so only the steps of
        // the pieces within reach are walked, and a fragment within reach of none leaves it
        // out. A piece's segments lie between its least and greatest x and, as the path
        // climbs with every step, between where it starts, less the fifth of a step (at most
        // 0.01) that each segment reaches back, and where the next piece starts.
        const float reach = 0.21;
        int first = 100;
        int last = 0;
        vec2 tgt = vec2(0.0);
        for (int k = 0; k < 5; k++) {
            float top = k < 4 ? piece[k + 1].y : lastStep.y - lastStep.w;
            bool near = p.x >= piece[k].z - reach && p.x <= piece[k].w + reach
                && p.y >= piece[k].y - 0.01 - reach && p.y <= top + reach;
            if (near && first == 100) {
                first = 20 * k;
                tgt = piece[k].xy;
            }
            if (near)
                last = 20 * k + 20;
        }
        // The walk from the first of those pieces to the end of the last, as the whole walk
        // does it there.
        float mdist = 100000.0;
        for (int i = first; i < last; i++) {
            vec2 dtgt = tgt - p;
            vec2 d = 0.05 * (vec2(-0.5, -1.0) + hash2(vec2(float(i), t)));
            float dist = dseg(d, dtgt);
            mdist = min(mdist, dist);
            tgt -= d;
        }
        // The glow follows the last segment; the core runs along all of them.
        float dist = dseg(lastStep.zw, lastStep.xy - p);
        c = exp(-0.5 * dist) + exp(-55.0 * mdist);
        col = c * vec3(0.7, 0.8, 1.0);
    }

    col += col1;
    gl_FragColor = vec4(col, 0.0);
}
