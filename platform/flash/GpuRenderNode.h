#pragma once
// Whether the machine's GL can draw on a graphics processor.

// True when the kernel offers a DRM render node (/dev/dri/renderD*); without one, Mesa draws
// in software (llvmpipe), as on many school and virtual machines.
bool HasGpuRenderNode();
