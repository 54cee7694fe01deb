#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/bundle/BundleWriter.h"
#include "support/TempFolder.h"

// Encoded test images with known pixels.
std::vector<std::uint8_t> EncodePng(int width, int height, std::uint32_t rgba);
std::vector<std::uint8_t> EncodeJpeg(int width, int height, std::uint32_t rgb);

