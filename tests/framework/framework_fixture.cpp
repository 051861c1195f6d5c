/*
 * Supplies the framework with dialog templates, one string and one icon held in memory.
 * Registering a template stores it in a shared map and hands over three lookup functions, through
 * which resources are then found by number. An unknown number gives a null pointer, or an empty
 * text for strings.
 */
#include "framework_fixture.h"

#include <deque>
#include <map>

#include "support/sjis.h"

namespace {

std::map<UINT, DialogTemplate>& Templates() {
    static std::map<UINT, DialogTemplate> templates;
    return templates;
}

const DialogTemplate* FindTestTemplate(UINT id) {
    const auto found = Templates().find(id);
    return found == Templates().end() ? nullptr : &found->second;
}

std::string LoadTestString(UINT id) {
    return id == 101 ? Sjis(u8"ﾊﾞｰｼﾞｮﾝ情報(&A)...") : "";
}

const IconResource* FindTestIcon(UINT id);

} // namespace

void RegisterTemplate(UINT id, DialogTemplate tmpl) {
    // A second template under the same number replaces the first.
    Templates()[id] = std::move(tmpl);
    AfxSetResources(Resources{&FindTestTemplate, &LoadTestString, &FindTestIcon});
}

const char* KeepText(const std::string& sjis) {
    // Growing a deque at its end leaves the existing strings where they are, so pointers handed
    // out earlier stay valid; a vector could move them.
    static std::deque<std::string> texts;
    texts.push_back(sjis);
    return texts.back().c_str();
}

namespace {

// A 32 x 32 and a 16 x 16 picture: blue, with a transparent first and a red second column.
struct TestIcon {
    std::uint8_t largePixels[32 * 32 / 2];
    std::uint8_t largeMask[32 * 32 / 8];
    std::uint8_t smallPixels[16 * 16 / 2];
    std::uint8_t smallMask[16 * 16 / 8];
    IconResource resource;

    TestIcon() {
        std::fill(std::begin(largePixels), std::end(largePixels), 0x99);
        std::fill(std::begin(smallPixels), std::end(smallPixels), 0x99);
        std::fill(std::begin(largeMask), std::end(largeMask), 0);
        std::fill(std::begin(smallMask), std::end(smallMask), 0);
        // A row takes 16 bytes of pixels at two per byte and 4 bytes of mask at eight per byte,
        // with the leftmost pixel in the highest bits.
        for (int y = 0; y < 32; ++y) {
            largePixels[y * 16] = 0x91; // x 0 blue but masked, x 1 red
            largeMask[y * 4] = 0x80;
        }
        std::array<std::uint32_t, 16> palette{};
        palette[1] = 0xFF0000;
        palette[9] = 0x0000FF;
        resource.large = IconImage{32, palette, largePixels, largeMask};
        resource.small = IconImage{16, palette, smallPixels, smallMask};
    }
};

const IconResource* FindTestIcon(UINT id) {
    static const TestIcon icon;
    return id == 128 ? &icon.resource : nullptr;
}

} // namespace
