// Screen captures of windows for pixel checks, and saving them as PNG files.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A top-down picture, one COLORREF per pixel.
struct Picture {
    int cx = 0;
    int cy = 0;
    std::vector<COLORREF> pixels;

    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * cx + x]; }
    bool operator==(const Picture& o) const { return cx == o.cx && cy == o.cy && pixels == o.pixels; }
};

// The client area (or, with wholeWindow, the whole window with caption and
// border) as it is on the screen now. Empty when the capture fails.
Picture CaptureWindow(HWND hWnd, bool wholeWindow = false);

// Writes pic as a 24-bit PNG file; false when the file cannot be written.
bool SavePng(const Picture& pic, const std::string& path);

// Saves pic as name in the folder named by CLEANUP_ARTIFACTS, when set.
void SaveArtifact(const Picture& pic, const std::string& name);

// Paints every pending invalid part of hWnd and its children now.
void PaintNow(HWND hWnd);
