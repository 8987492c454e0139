#pragma once
// A frame animation over the play screen: the textures named by a prefix
// and a two-digit number from 01 upward, each shown for the same time,
// centred on a point, ending at the first number without a texture. A
// script waits for it through IsActive. Not saved. Main thread only.
#include <string>

#include "core/Geometry.h"

namespace bf {
class CRenderer;
class CTexture;
}

namespace game {

class CImageSequence {
public:
    // Replaces a running sequence; the first frame shows at once.
    void Start(const char* prefix, int frameMs, const bf::CPoint& centre);
    bool IsActive() const { return m_Active; }
    void Update();
    void Draw(bf::CRenderer& renderer);

private:
    void NextFrame();

    std::string m_Prefix;
    bool m_Active = false;
    bf::CTexture* m_Frame = nullptr;
    int m_NextFrameTime = -1;
    int m_FrameMs = 0;
    int m_Counter = 0;
    bf::CPoint m_Centre;
};

} // namespace game
