/*
 * Copies a window's pixels from the screen into a Picture and writes a Picture as a PNG file
 * without an image library. The capture goes through a 32-bit bitmap whose memory is read
 * directly; the PNG is built whole in memory, chunk by chunk, before the file is opened. A capture
 * that fails at any step returns a Picture of size 0 by 0.
 */
#include "capture.h"

#include <cstdio>

#include "support/scratch.h"

Picture CaptureWindow(HWND hWnd, bool wholeWindow)
{
    Picture pic;
    RECT rc;
    if (wholeWindow)
        GetWindowRect(hWnd, &rc);
    else
        GetClientRect(hWnd, &rc);
    int cx = rc.right - rc.left;
    int cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0)
        return pic;

    // The device context must match the rectangle measured above: GetWindowDC starts at the
    // window's corner, GetDC at the client area's.
    HDC hSource = wholeWindow ? GetWindowDC(hWnd) : GetDC(hWnd);
    if (!hSource)
        return pic;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;   // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pvBits = NULL;
    HDC hMem = CreateCompatibleDC(hSource);
    HBITMAP hDib = CreateDIBSection(hMem, &bi, DIB_RGB_COLORS, &pvBits, NULL, 0);
    if (hMem && hDib) {
        HGDIOBJ hOld = SelectObject(hMem, hDib);
        if (BitBlt(hMem, 0, 0, cx, cy, hSource, 0, 0, SRCCOPY)) {
            // GDI may still hold the copy in its batch, so it is flushed before the bits are read
            // directly.
            GdiFlush();
            const DWORD* bits = static_cast<const DWORD*>(pvBits);
            pic.cx = cx;
            pic.cy = cy;
            pic.pixels.resize(static_cast<size_t>(cx) * cy);
            // Rows of 32-bit pixels have no padding, so index i is y * cx + x, just as Picture::At
            // reads it.
            for (size_t i = 0; i < pic.pixels.size(); ++i) {
                DWORD bgrx = bits[i];
                // The bitmap keeps blue in the low byte, a COLORREF red: navy is 0x000080 in bits
                // and becomes 0x800000.
                pic.pixels[i] = RGB((bgrx >> 16) & 0xff, (bgrx >> 8) & 0xff, bgrx & 0xff);
            }
        }
        SelectObject(hMem, hOld);
    }
    if (hDib)
        DeleteObject(hDib);
    if (hMem)
        DeleteDC(hMem);
    ReleaseDC(hWnd, hSource);
    return pic;
}

namespace {

DWORD Crc32(const BYTE* data, size_t cb, DWORD crc = 0)
{
    static DWORD table[256];
    static bool ready = false;
    if (!ready) {
        for (DWORD n = 0; n < 256; ++n) {
            DWORD c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < cb; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBigEndian(std::vector<BYTE>& out, DWORD value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<BYTE>(value >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data.
void PutChunk(std::vector<BYTE>& out, const char* type, const std::vector<BYTE>& data)
{
    PutBigEndian(out, static_cast<DWORD>(data.size()));
    std::vector<BYTE> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBigEndian(out, Crc32(typed.data(), typed.size()));
}

// The scan lines (each behind filter byte 0) as a zlib stream of stored,
// uncompressed blocks: a capture is small, and this needs no library.
std::vector<BYTE> StoredZlib(const std::vector<BYTE>& raw)
{
    std::vector<BYTE> out = {0x78, 0x01};
    size_t pos = 0;
    do {
        // A stored block's length has 16 bits, so 70000 bytes become a block of 65535 marked 0 and
        // a last one of 4465 marked 1. Empty input still gets one final block, as the loop tests
        // at its end.
        const size_t cb = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        out.push_back(pos + cb == raw.size() ? 1 : 0);
        out.push_back(static_cast<BYTE>(cb));
        out.push_back(static_cast<BYTE>(cb >> 8));
        out.push_back(static_cast<BYTE>(~cb));
        out.push_back(static_cast<BYTE>(~cb >> 8));
        out.insert(out.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + cb));
        pos += cb;
    } while (pos < raw.size());
    // The closing Adler-32 checksum is taken over the raw bytes, not over the blocks.
    DWORD a = 1, b = 0;
    for (BYTE byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

} // namespace

bool SavePng(const Picture& pic, const std::string& path)
{
    std::vector<BYTE> raw;
    raw.reserve(static_cast<size_t>(pic.cx * 3 + 1) * pic.cy);
    for (int y = 0; y < pic.cy; ++y) {
        raw.push_back(0);
        for (int x = 0; x < pic.cx; ++x) {
            COLORREF c = pic.At(x, y);
            raw.push_back(GetRValue(c));
            raw.push_back(GetGValue(c));
            raw.push_back(GetBValue(c));
        }
    }
    std::vector<BYTE> header;
    PutBigEndian(header, static_cast<DWORD>(pic.cx));
    PutBigEndian(header, static_cast<DWORD>(pic.cy));
    header.insert(header.end(), {8, 2, 0, 0, 0});   // 8 bits, RGB, no interlace

    std::vector<BYTE> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", StoredZlib(raw));
    PutChunk(file, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose comes first in the condition so that the file is closed even after a short write, and
    // a failure to flush counts too.
    return std::fclose(f) == 0 && ok;
}

void SaveArtifact(const Picture& pic, const std::string& name)
{
    std::string folder = WindowsPathFromEnv("CLEANUP_ARTIFACTS");
    if (folder.empty())
        return;
    MakeFolders(folder);
    SavePng(pic, folder + "\\" + name);
}

void PaintNow(HWND hWnd)
{
    // Without RDW_INVALIDATE this paints just what is already invalid, so a capture taken
    // afterwards still shows whether the program itself asked for the repaint.
    RedrawWindow(hWnd, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
}
