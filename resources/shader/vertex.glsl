// Places the square by the fixed-function model-view and projection matrices, and works out
// what is the same for every fragment of a frame: the path of this fifth of a second's
// lightning bolt. This stage runs four times a frame, the fragment stage once per pixel, so
// the fragment stage takes the path from here and walks only the part of it that is near.
// The values are the same at all four corners, so they reach every fragment unchanged.
uniform float iTime;
uniform bool iNoLightning;

// The path in five pieces of twenty steps. Piece k: the point where step 20 k starts (xy), and
// the least and greatest x of its twenty segments (zw). Five and the last step make six vec4
// varyings, 24 floats: within the 32 that every OpenGL 2 driver offers.
varying vec4 piece[5];
// The last step: the point where it starts (xy) and the step itself (zw).
varying vec4 lastStep;

// The same hashes as the fragment stage's, to the last operation: the path has to be the one
// the fragment stage would walk itself.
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

void main()
{
    gl_Position = ftransform();

    // The bolt's walk of the fragment stage, step for step; whether there is a bolt at all
    // is the fragment stage's to decide. Without lightning there is none to walk.
    piece[0] = piece[1] = piece[2] = piece[3] = piece[4] = lastStep = vec4(0.0);
    if (iNoLightning)
        return;
    float t = hash(floor(5.0 * iTime));
    vec2 tgt = vec2(1.0, -1.0) + 4.0 * hash2(vec2(1.0, -1.0) + t) - 1.5;
    vec4 current = vec4(0.0);
    // Gathered here and handed on below, each to its varying by a constant index.
    vec4 pieces[5];
    for (int i = 0; i < 100; i++) {
        vec2 d = 0.05 * (vec2(-0.5, -1.0) + hash2(vec2(float(i), t)));
        int inPiece = i - 20 * (i / 20);
        if (inPiece == 0)
            current = vec4(tgt, tgt.x, tgt.x);
        // The segment runs from tgt + 0.2 d to tgt - d.
        current.z = min(current.z, min(tgt.x + 0.2 * d.x, tgt.x - d.x));
        current.w = max(current.w, max(tgt.x + 0.2 * d.x, tgt.x - d.x));
        if (i == 99)
            lastStep = vec4(tgt, d);
        tgt -= d;
        if (inPiece == 19)
            pieces[i / 20] = current;
    }
    piece[0] = pieces[0];
    piece[1] = pieces[1];
    piece[2] = pieces[2];
    piece[3] = pieces[3];
    piece[4] = pieces[4];
}
