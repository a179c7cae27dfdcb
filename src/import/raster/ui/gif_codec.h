// GIF pictures through the toolkit's handler: installs the codec CRasterImage uses for type 1.
#pragma once

namespace velmora {

void InstallGifCodec();

}  // namespace velmora
