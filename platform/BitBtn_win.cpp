// The glyph buttons: an owner-drawn push button with a check mark or a
// no-entry sign before its caption, both drawn grey while it is disabled.
#include <algorithm>

#include "platform/Controls_win.h"
#include "platform/GdiHandles_win.h"

namespace {

constexpr int kGlyphSize = 16;
constexpr int kGlyphSpacing = 4;

// Draws the glyph in the square at (x, y) with the given colour.
void DrawGlyph(HDC dc, BitBtnKind kind, int x, int y, int size, COLORREF color) {
    // The pen width is a sixth of the square but at least 2, so 16 gives 2 and 36 gives 6; the
    // null brush leaves the ellipse unfilled.
    const PenHandle pen(CreatePen(PS_SOLID, std::max(2, size / 6), color));
    const SelectedObject penSelected(dc, pen.Get());
    const SelectedObject brushSelected(dc, GetStockObject(NULL_BRUSH));
    if (kind == BitBtnKind::bkOK) {
        // Points are sixteenths of the square: at size 16 and (0, 0) the check runs (3, 9), (7,
        // 13), (13, 3).
        const POINT check[] = {{x + size * 3 / 16, y + size * 9 / 16},
                               {x + size * 7 / 16, y + size * 13 / 16},
                               {x + size * 13 / 16, y + size * 3 / 16}};
        Polyline(dc, check, 3);
        return;
    }
    // At size 16 the circle spans 2 to 14, and with bar 5 and centre 8 the stroke goes from (3, 3)
    // to (13, 13).
    const int inset = size / 8;
    Ellipse(dc, x + inset, y + inset, x + size - inset, y + size - inset);
    const int bar = size * 5 / 16;  // the bar runs from the upper left to the lower right
    const int centre = size / 2;
    MoveToEx(dc, x + centre - bar, y + centre - bar, nullptr);
    LineTo(dc, x + centre + bar, y + centre + bar);
}

// The form is found from the button's root window; a root that is not a layer TForm gives false.
bool IsDefaultOfItsForm(const TButton* button) {
    auto* form =
        dynamic_cast<TForm*>(TWinControl::FromHandle(GetAncestor(button->Handle(), GA_ROOT)));
    return form && form->DefaultButton == button;
}

}  // namespace

TWinControl::CreateParams TBitBtn::Params() const {
    return {"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0};
}

void TBitBtn::DrawItem(const DRAWITEMSTRUCT& item) {
    const HDC dc = item.hDC;
    RECT frame = item.rcItem;
    const bool pressed = item.itemState & ODS_SELECTED;
    const bool focused = item.itemState & ODS_FOCUS;
    const bool disabled = item.itemState & ODS_DISABLED;

    // A focused or default button gets a one-pixel black outline, and the push frame then draws
    // inside it.
    if (focused || IsDefaultOfItsForm(this)) {
        FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&frame, -1, -1);
    }
    DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));

    // A null WM_GETFONT answer means no font was set, so the default GUI font is used instead.
    const auto font = reinterpret_cast<HFONT>(SendMessageA(handle_, WM_GETFONT, 0, 0));
    const SelectedObject fontSelected(
        dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    const std::string text = Caption();
    const UINT textFormat =
        DT_SINGLELINE | DT_VCENTER | DT_LEFT | ((item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0);
    RECT measure{0, 0, 0, 0};
    // DT_CALCRECT only measures the caption into measure and draws nothing.
    DrawTextA(dc, text.c_str(), -1, &measure, textFormat | DT_CALCRECT);

    const int glyph = ScaleForDpi(kGlyphSize), spacing = ScaleForDpi(kGlyphSpacing);
    const int shift = pressed ? 1 : 0;
    const int contentWidth = glyph + spacing + (measure.right - measure.left);
    // Glyph, gap and text are centred as one block: frame 0 to 100 with glyph 16, gap 4 and text
    // 40 gives content 60, left 20, text from 40. Pressed shifts everything one pixel right and
    // down.
    const int left = (frame.left + frame.right - contentWidth) / 2 + shift;
    const int glyphTop = (frame.top + frame.bottom - glyph) / 2 + shift;
    RECT textRect{left + glyph + spacing, frame.top + shift, frame.right, frame.bottom + shift};

    // Transparent mode keeps the text from painting over the face drawn by DrawFrameControl.
    SetBkMode(dc, TRANSPARENT);
    if (disabled) {
        // The engraved look of disabled controls: a light copy under a grey one.
        DrawGlyph(dc, Kind, left + 1, glyphTop + 1, glyph, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawGlyph(dc, Kind, left, glyphTop, glyph, GetSysColor(COLOR_BTNSHADOW));
        RECT light = textRect;
        OffsetRect(&light, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, text.c_str(), -1, &light, textFormat);
        SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    } else {
        DrawGlyph(dc, Kind, left, glyphTop, glyph,
                  Kind == BitBtnKind::bkOK ? RGB(0, 128, 0) : RGB(204, 0, 0));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    }
    DrawTextA(dc, text.c_str(), -1, &textRect, textFormat);

    if (focused) {
        RECT focusRect = frame;
        // The focus rectangle sits three pixels inside the frame, clear of the push frame's edges.
        InflateRect(&focusRect, -3, -3);
        DrawFocusRect(dc, &focusRect);
    }
}
