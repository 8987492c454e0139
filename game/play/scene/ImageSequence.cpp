/*
 * Plays numbered textures in turn: Start looks up the first, Update moves on once the current
 * one's time has passed, and Draw centres it on the given point. NextFrame ends the sequence when
 * a lookup finds no texture, which can already happen inside Start.
 */
#include "game/play/scene/ImageSequence.h"

#include <cstdio>

#include "core/TimeManager.h"
#include "game/play/panel/PanelSupport.h"
#include "graphics/Renderer.h"

namespace game {

void CImageSequence::Start(const char* prefix, int frameMs, const bf::CPoint& centre)
{
    m_Prefix = prefix ? prefix : "";
    m_FrameMs = frameMs;
    m_Centre = centre;
    m_Counter = 0;
    m_Active = true;
    NextFrame();
}

void CImageSequence::NextFrame()
{
    char number[16];
    // Counter 0 asks for "01" and counter 9 for "10".
    std::snprintf(number, sizeof number, "%02i", m_Counter + 1);
    ++m_Counter;
    m_Frame = PanelTexture((m_Prefix + number).c_str());
    if (m_Frame) {
        m_NextFrameTime = static_cast<int>(bf::CTimeManager::GetInstance().GetTime()) + m_FrameMs;
    } else {
        m_Active = false;
        m_NextFrameTime = -1;
    }
}

void CImageSequence::Update()
{
    // Moves at most one frame per call and times it from now, so a slow update delays frames but
    // skips none.
    if (m_Active && m_NextFrameTime != -1 &&
        static_cast<int>(bf::CTimeManager::GetInstance().GetTime()) > m_NextFrameTime)
        NextFrame();
}

void CImageSequence::Draw(bf::CRenderer& renderer)
{
    if (!m_Active || !m_Frame)
        return;
    const bf::CPoint size = TextureSize(m_Frame);
    renderer.DrawTextureFrameAt(m_Frame, static_cast<float>(m_Centre.x - size.x / 2),
                                static_cast<float>(m_Centre.y - size.y / 2), -1, PanelWhite(255));
}

} // namespace game
