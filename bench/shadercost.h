#ifndef NIVORA_BENCH_SHADERCOST_H
#define NIVORA_BENCH_SHADERCOST_H

namespace bench {

// What the shipped shaders cost against the reference shaders (resources/shader/reference),
// both drawn by the same bare path in one process, frame by frame in turn, over one fixed
// schedule of shader times: at 640x480 twenty seconds of the animation in 25 ms steps, at
// 1920x1080 every eighth of those frames. Prints the rows of the shader-cost table; `quick`
// takes a quarter of the frames. Returns false if GL or a shader is unusable.
bool runShaderCost(bool quick);

} // namespace bench

#endif
