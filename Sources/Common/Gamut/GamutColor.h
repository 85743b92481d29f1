// The colour of a gamut point on the screen.
#ifndef VELQUOR_GAMUTCOLOR_H
#define VELQUOR_GAMUTCOLOR_H

// L*a*b* to sRGB (D65 white, no adaptation), each channel 0..255.
void labToDisplayRgb(float L, float a, float b, double& red, double& green, double& blue);

#endif
