// Where meshes come from: the boundary of an ICC profile through the colour engine, and the
// measured colours of a patch list.
#ifndef VELQUOR_GAMUTSOURCES_H
#define VELQUOR_GAMUTSOURCES_H

#include <QString>

#include <vector>

#include "GamutColor.h"
#include "GamutDescription.h"
#include "PatchList.h"

// Outputs empty and -1 unless patches is not empty, path is not empty and hasMeasurements; the
// patches are not used otherwise. Throws Exception when the engine fails, having released what it made.
void gamutFromProfile(std::vector<GamutVertex>& vertices, std::vector<GamutFace>& faces, int& vertexCount,
    int& faceCount, const PatchList_t& patches, bool hasMeasurements, const QString& path);

// The M2 measurement of every patch as Lab D50/2 degrees; nothing at all when one patch lacks it.
void gamutFromPatches(
    std::vector<GamutVertex>& vertices, int& vertexCount, const PatchList_t& patches, bool hasMeasurements);

#endif
