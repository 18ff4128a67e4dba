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
            GdiFlush();
            const DWORD* bits = static_cast<const DWORD*>(pvBits);
            pic.cx = cx;
            pic.cy = cy;
            pic.pixels.resize(static_cast<size_t>(cx) * cy);
            for (size_t i = 0; i < pic.pixels.size(); ++i) {
                DWORD bgrx = bits[i];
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

bool SaveBmp(const Picture& pic, const std::string& path)
{
    const int cbRow = (pic.cx * 3 + 3) & ~3;
    const DWORD cbBits = static_cast<DWORD>(cbRow) * pic.cy;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    fh.bfType = 0x4d42;   // "BM"
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + cbBits;
    ih.biSize = sizeof ih;
    ih.biWidth = pic.cx;
    ih.biHeight = pic.cy;   // bottom-up, as most readers expect
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = cbBits;

    std::vector<BYTE> bits(cbBits, 0);
    for (int y = 0; y < pic.cy; ++y) {
        BYTE* row = &bits[static_cast<size_t>(pic.cy - 1 - y) * cbRow];
        for (int x = 0; x < pic.cx; ++x) {
            COLORREF c = pic.At(x, y);
            row[x * 3 + 0] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(&fh, sizeof fh, 1, f) == 1 && std::fwrite(&ih, sizeof ih, 1, f) == 1 &&
              std::fwrite(bits.data(), 1, bits.size(), f) == bits.size();
    return std::fclose(f) == 0 && ok;
}

void SaveArtifact(const Picture& pic, const std::string& name)
{
    std::string folder = WindowsPathFromEnv("CLEANUP_ARTIFACTS");
    if (folder.empty())
        return;
    MakeFolders(folder);
    SaveBmp(pic, folder + "\\" + name);
}

void PaintNow(HWND hWnd)
{
    RedrawWindow(hWnd, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
}
