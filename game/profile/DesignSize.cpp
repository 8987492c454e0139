/*
 * Looks the design size up afresh on each call, so callers see a changed source size and nothing
 * is cached here.
 */
#include "game/profile/DesignSize.h"

#include "core/Application.h"
#include "core/RendererInterface.h"

namespace game {

bf::CPoint DesignSize()
{
    const bf::core::CApplication* app = bf::core::CApplication::GetInstance();
    const bf::core::CRendererInterface* renderer = app ? app->GetRenderer() : nullptr;
    return renderer ? renderer->GetSourceSize() : bf::CPoint(kDesignWidth, kDesignHeight);
}

} // namespace game
