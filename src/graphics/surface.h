#pragma once

#include <cstdint>

struct Display;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;

// The 640 x 350, 16-colour graphics screen and its drawing state.
struct Surface {
  std::uint8_t pixels[kScreenHeight][kScreenWidth] = {};  // colour indices 0..15
  std::uint8_t drawColor = 15;
  std::uint8_t fillColor = 15;
  std::int16_t fillPattern = 1;
  bool isOpen = false;
  bool wasOpened = false;  // the screen was opened at some point of the run
  Display* display = nullptr;  // told when the screen opens and closes; may be null
};

// The graphics operations, under the names the drawing code has always used.
// Every argument is a signed 16-bit value; everything is clipped to the screen.
void registerfarbgidriver(Surface& screen);
void initgraph(Surface& screen, std::int16_t driver, std::int16_t mode, const char* driverPath);
std::int16_t getmaxx(const Surface& screen);
std::int16_t getmaxy(const Surface& screen);
void setcolor(Surface& screen, std::int16_t color);
void setfillstyle(Surface& screen, std::int16_t pattern, std::int16_t color);
void bar(Surface& screen, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void line(Surface& screen, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void rectangle(Surface& screen, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void circle(Surface& screen, std::int16_t x, std::int16_t y, std::int16_t radius);
void fillellipse(Surface& screen, std::int16_t x, std::int16_t y, std::int16_t xRadius, std::int16_t yRadius);
void outtextxy(Surface& screen, std::int16_t x, std::int16_t y, const char* text);
std::int16_t getpixel(const Surface& screen, std::int16_t x, std::int16_t y);
void closegraph(Surface& screen);
