#include "hosts/web/WebHost.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "hosts/desktop/OpenAlDevice.h"
#include "hosts/web/WebBrowser.h"
#include "hosts/web/WebHaptics.h"
#include "hosts/web/WebInput.h"
#include "hosts/web/WebNotifications.h"
#include "hosts/web/WebPage.h"
#include "platform/FrameEvents.h"
#include "platform/InputState.h"
#include "platform/LocalClock.h"
#include "platform/Screen.h"
#include "platform/World.h"
#include "render/Renderer.h"

namespace tumbler {

namespace {

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebHost*>(user)->VisibilityChanged(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void* user) {
    static_cast<WebHost*>(user)->ContextLostChanged(true);
    return EM_TRUE;  // the browser restores only a context whose loss was taken
}

EM_BOOL OnContextRestored(int, const void*, void* user) {
    static_cast<WebHost*>(user)->ContextLostChanged(false);
    return EM_TRUE;
}

}  // namespace

std::unique_ptr<WebHost> WebHost::Open(World& world, const std::string& fontPath, std::string& error) {
    std::unique_ptr<WebHost> host(new WebHost(world, fontPath));
    if (!host->Start(error))
        return nullptr;
    return host;
}

WebHost::WebHost(World& world, std::string fontPath) : world_(world), fontPath_(std::move(fontPath)) {}

WebHost::~WebHost() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    input_.reset();
    renderer_.reset();
    if (context_ > 0)
        emscripten_webgl_destroy_context(context_);
}

bool WebHost::Start(std::string& error) {
    Log& log = world_.Logger();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Opaque: the page composites the canvas without blending it over the page.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    // The renderer keeps to WebGL2's core; switching every extension on costs the start tens of ms.
    attributes.enableExtensionsByDefault = EM_FALSE;
    // Sized first: a drawing buffer made at its final size is not made twice.
    UpdateCanvas();
    context_ = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context_ <= 0) {
        error = "this browser cannot give the game a WebGL2 context";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    if (!BuildRenderer()) {
        error = "the renderer cannot run on this browser's WebGL2 (see the console)";
        return false;
    }

    if (world_.HasService<AudioDevice>() && !world_.Service<AudioDevice>().Sources().empty()) {
        log.Write("Audio: sources were made before the web host opened; they stay silent");
    }
    if (auto device = OpenAlDevice::Open(world_)) {
        audio_ = device.get();
        world_.SetService<AudioDevice>(std::move(device));
    } else {
        log.Write("Audio: the page has no audio; the game runs silent");
    }
    world_.SetService<Haptics>(std::make_unique<WebHaptics>(world_));
    world_.SetService<SystemBrowser>(std::make_unique<WebBrowser>(world_));
    auto notifications = std::make_unique<WebNotifications>(world_);
    notifications_ = notifications.get();
    world_.SetService<Notifications>(std::move(notifications));

    input_ = std::make_unique<WebInput>(world_.Service<InputState>(), kCanvas);
    input_->SetScale(scale_);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, OnContextRestored);
    tumbler_page_start();

    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden) {
        VisibilityChanged(true);
    }
    UpdateCanvas();
    return true;
}

bool WebHost::BuildRenderer() {
    RendererOptions options;
    options.fontPath = fontPath_;
    renderer_ = Renderer::Create(world_.Logger(), options);
    if (renderer_)
        ++rendererBuilds_;
    return renderer_ != nullptr;
}

void WebHost::UpdateCanvas() {
    float box[4] = {0, 0, 0, 0};
    tumbler_page_canvas_box(box);
    double ratio = std::min(emscripten_get_device_pixel_ratio(), static_cast<double>(kMaxPixelRatio));
    if (!(ratio > 0.0))
        ratio = 1.0;
    if (input_)
        input_->SetOrigin(box[0], box[1]);
    if (box[2] == cssWidth_ && box[3] == cssHeight_ && ratio == ratio_)
        return;
    cssWidth_ = box[2];
    cssHeight_ = box[3];
    ratio_ = ratio;
    width_ = std::max(1, static_cast<int>(std::lround(cssWidth_ * ratio)));
    height_ = std::max(1, static_cast<int>(std::lround(cssHeight_ * ratio)));
    emscripten_set_canvas_element_size(kCanvas, width_, height_);
    scale_ = cssWidth_ > 0.0f ? static_cast<float>(width_) / cssWidth_ : 1.0f;
    if (input_)
        input_->SetScale(scale_);

    Screen& screen = world_.Service<Screen>();
    screen.Set(width_, height_, static_cast<float>(96.0 * ratio));
    float insets[4] = {0, 0, 0, 0};
    tumbler_page_safe_area(insets);
    screen.SetInsets({insets[0] * scale_, insets[1] * scale_, insets[2] * scale_, insets[3] * scale_});
}

void WebHost::VisibilityChanged(bool hidden) {
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    FrameClock& clock = world_.Clock();
    if (hidden) {
        input_->ReleaseAll();
        pausedTimeScale_ = clock.TimeScale();
        clock.SetTimeScale(0.0f);
    } else {
        clock.SetTimeScale(pausedTimeScale_);
    }
    tumbler_page_set_audio_active(hidden ? 0 : 1);
    timer_.Reset();
}

void WebHost::ContextLostChanged(bool lost) {
    lost_ = lost;
    if (lost) {
        world_.Logger().Write("Web: the WebGL context was lost; drawing stops until it comes back");
        input_->ReleaseAll();
    } else {
        rebuildRenderer_ = true;
    }
    timer_.Reset();
}

void WebHost::Frame(double timestampMs) {
    float delta = timer_.Next(timestampMs);
    if (hidden_ || lost_)
        return;
    if (rebuildRenderer_) {
        rebuildRenderer_ = false;
        emscripten_webgl_make_context_current(context_);
        // Every GL object of the old renderer went with the lost context; its deletes find nothing.
        renderer_.reset();
        if (BuildRenderer()) {
            world_.Logger().Write("Web: the WebGL context is back; the renderer was built anew");
        } else {
            world_.Logger().Write("Web: the renderer could not be built again after the context came back");
            tumbler_page_fail("the WebGL context came back unusable; reload the page");
        }
    }
    if (!renderer_)
        return;
    UpdateCanvas();
    // The list holds the last frame's events between frames, for the page's debug hook to read.
    world_.Service<FrameEvents>().Clear();
    InputState& input = world_.Service<InputState>();
    input.BeginFrame();
    if (pageInput_)
        input_->Apply();
    else
        input_->DropQueued();
    if (replayInput_)
        replayInput_();
    if (replayStep_)
        delta = replayStep_(delta);
    world_.Step(delta);
    if (afterStep_)
        afterStep_(delta);
    if (audio_ != nullptr)
        audio_->Sync();
    notificationTimer_ += delta;
    if (notificationTimer_ >= 1.0) {
        notificationTimer_ = 0.0;
        notifications_->Poll(world_.Service<LocalClock>().Now());
    }
    renderer_->Render(world_, width_, height_);
    renderer_->ServeCaptures(world_);
    if (++framesDrawn_ == 1)
        tumbler_page_first_frame();
}

bool WebHost::RedrawAndRead(const int* points, int count, std::uint8_t* rgba) {
    if (hidden_ || lost_ || !renderer_)
        return false;
    emscripten_webgl_make_context_current(context_);
    renderer_->Render(world_, width_, height_);
    for (int i = 0; i < count; ++i) {
        int x = std::clamp(points[2 * i], 0, width_ - 1);
        int y = std::clamp(points[2 * i + 1], 0, height_ - 1);
        // GL counts rows from the bottom.
        glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba + 4 * i);
    }
    return true;
}

}  // namespace tumbler
