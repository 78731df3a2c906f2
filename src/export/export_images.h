#pragma once
// The share page's button pictures, drawn by code as palette images: a
// rounded orange face with its word in white, on a ground that the
// dialog's background shows through at the corners.

class CPaletteImage;

// 200 x 24: "CONNECT".
void makeExportImageB(CPaletteImage* image);
// 220 x 24: "DISCONNECT".
void makeExportImageC(CPaletteImage* image);
