// Text gamut mesh files, loaded and prepared for drawing as the viewer would.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "GamutDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    const QString path = VelquorFuzz::writeInput(data, size, QStringLiteral("mesh.txt"));
    GamutDescription mesh;
    mesh.vertexCapacity = 16;
    mesh.faceCapacity = 16;
    mesh.loadFromFile(path);
    // What was accepted, even before a bad line, must be safe to draw.
    mesh.updateDrawData();
    const float modelview[16] = { 1, 0, 0, 0, 0, 0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, -10, 0, 1 };
    mesh.sortFacesByDepth(modelview);
    return 0;
}
