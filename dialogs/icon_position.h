#pragma once

// Where an icon goes to stand centred in a client extent while the window is minimised. The
// division truncates toward zero, so an icon wider than the client by one stays at 0.
constexpr int CenteredIconOffset(int clientExtent, int iconExtent) {
    return (clientExtent - iconExtent + 1) / 2;
}
