// A picture dropped on the image patch set: its thumbnail, the engine's colour picking and the
// conversion through a display profile.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "ImagePatchSetModel.h"
#include "PictureFormat/PictureFormat.h"
#include "WorkflowFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VelquorFuzz::prepare();
    VelquorFuzz::prepareWorkflow(eWorkflowDisplayQA);
    ImagePatchSetModel image;
    image.setTargetColorProfilePath(QStringLiteral(VELQUOR_BUILD_PROFILES_DIR "/sRGB-Profile.icc"));
    // Named as its first bytes say, so that each reader gets what it reads; a drawing or anything
    // else keeps the PNG name and is refused.
    const QByteArray format = pictureformat::formatOfContent(
        QByteArray(reinterpret_cast<const char*>(data), int(std::min<std::size_t>(size, 16))));
    const QString name
        = QStringLiteral("picture.") + QString::fromLatin1(format.isEmpty() ? QByteArray("png") : format);
    image.loadPatchesFromImage(VelquorFuzz::writeInput(data, size, name), 4);
    return 0;
}
