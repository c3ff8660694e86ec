// Fonts and the screen's resolution.
#include "platform/GdiHandles_win.h"

#include "platform/Controls_win.h"

int ScaleForDpi(int pixelsAt96) {
    // The screen's LOGPIXELSY is read once, on the first call. The value is 96 when no screen DC
    // is had or the value is not positive.
    static const int dpi = [] {
        const WindowDC screen(nullptr);
        const int value = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
        return value > 0 ? value : 96;
    }();
    // MulDiv scales and rounds, so at 144 dpi a value of 10 becomes 15.
    return MulDiv(pixelsAt96, dpi, 96);
}

FontHandle CreateShiftJisFont(const char* face, int heightAt96) {
    LOGFONTA font{};
    // A negative height asks for the character height without internal leading.
    font.lfHeight = -ScaleForDpi(heightAt96);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH;
    // lstrcpynA cuts a longer face name to LF_FACESIZE - 1 characters and always ends it with a
    // NUL.
    lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    return FontHandle(CreateFontIndirectA(&font));
}
