#include "hosts/web/WebHost.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "hosts/common/OpenAlDevice.h"
#include "hosts/web/WebBrowser.h"
#include "hosts/web/WebHaptics.h"
#include "hosts/web/WebInput.h"
#include "hosts/web/WebNotifications.h"
#include "hosts/web/WebPage.h"
#include "platform/AudioDevice.h"
#include "platform/FrameEvents.h"
#include "platform/InputState.h"
#include "platform/LocalClock.h"
#include "platform/Screen.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "render/gl/Renderer.h"

namespace tumbler {

namespace {

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebHost*>(user)->VisibilityChanged(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
    static_cast<WebHost*>(user)->FocusChanged(type == EMSCRIPTEN_EVENT_FOCUS);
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

const char* StorageReason(StorageProblem problem) {
    switch (problem) {
        case StorageProblem::NoIndexedDb:
            return "this browser has no IndexedDB";
        case StorageProblem::Refused:
            return "the browser refused IndexedDB, as private windows do";
        case StorageProblem::Full:
            return "the browser's storage for this page is full";
        case StorageProblem::None:
            break;
    }
    return "";
}

}  // namespace

std::unique_ptr<WebHost> WebHost::Open(World& world, std::string& error) {
    std::unique_ptr<WebHost> host(new WebHost(world));
    if (!host->Start(error))
        return nullptr;
    return host;
}

WebHost::WebHost(World& world) : world_(world) {}

WebHost::~WebHost() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    input_.reset();
    renderer_.reset();
    if (context_ > 0)
        emscripten_webgl_destroy_context(context_);
}

bool WebHost::Start(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Opaque: the page composites the canvas without blending it over the page.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // The 3D scene is multisampled in a target of its own, at its render scale; the canvas itself
    // holds the user interface at full density, whose text is smooth from its distance field.
    attributes.antialias = EM_FALSE;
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

    // Browsers let a page make sound only once it is touched, and making the audio context costs
    // the start a tenth of a second: until the first touch the sources announce themselves to a
    // device that plays nothing, and the real one takes them over then (Gesture).
    if (!world_.HasService<AudioDevice>())
        world_.SetService<AudioDevice>(std::make_unique<AudioDevice>(world_));
    world_.SetService<Haptics>(std::make_unique<WebHaptics>(world_));
    world_.SetService<SystemBrowser>(std::make_unique<WebBrowser>(world_));
    auto notifications = std::make_unique<WebNotifications>(world_);
    notifications_ = notifications.get();
    world_.SetService<Notifications>(std::move(notifications));

    input_ = std::make_unique<WebInput>(world_.Service<InputState>(), kSurface);
    input_->SetScale(scale_);
    input_->SetGestureHandler([this] { Gesture(); });
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnFocus);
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
    options.sceneTarget = true;
    renderer_ = Renderer::Create(world_.Logger(), options);
    if (renderer_) {
        ++rendererBuilds_;
        renderer_->SetSceneScale(sceneScale_.Scale());
        // The page's software WebGL builds each pipeline at its first draw: here, while the scene is
        // built in the next task, rather than in the first frame.
        renderer_->Warm(width_, height_);
    }
    return renderer_ != nullptr;
}

void WebHost::Gesture() {
    if (audioTried_)
        return;
    audioTried_ = true;
    // The context is made inside the gesture, which some browsers insist on, at the end of the first
    // press, so the frame that answers the press itself is not held up; the sources move over to it
    // after the next frame is drawn; the device then reads their clips a slice per frame.
    if (auto device = OpenAlDevice::Open(world_)) {
        openedAudio_ = std::move(device);
        tumbler_page_mark("audio");
    } else {
        world_.Logger().Write("Audio: the page has no audio; the game runs silent");
    }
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
    const bool first = ratio_ == 0.0;
    cssWidth_ = box[2];
    cssHeight_ = box[3];
    ratio_ = ratio;
    width_ = std::max(1, static_cast<int>(std::lround(cssWidth_ * ratio)));
    height_ = std::max(1, static_cast<int>(std::lround(cssHeight_ * ratio)));
    // The page may have sized it already; sizing it again, even to the same size, would clear the
    // drawing buffer and send it to the screen once more.
    int elementWidth = 0, elementHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &elementWidth, &elementHeight);
    if (elementWidth != width_ || elementHeight != height_)
        emscripten_set_canvas_element_size(kCanvas, width_, height_);
    scale_ = cssWidth_ > 0.0f ? static_cast<float>(width_) / cssWidth_ : 1.0f;
    if (input_)
        input_->SetScale(scale_);
    // However slow the fill, the scene keeps at least one pixel per CSS pixel (and half the
    // device's density at the most coarse).
    sceneScale_.SetMinScale(static_cast<float>(std::clamp(1.0 / ratio, 0.5, 1.0)));
    // The scene starts at two pixels per CSS pixel at most (a phone's start is busy enough) and
    // climbs from there while the frames keep to their budget.
    if (first)
        sceneScale_.SetScale(static_cast<float>(std::min(1.0, 2.0 / ratio)));

    Screen& screen = world_.Service<Screen>();
    screen.Set(width_, height_, static_cast<float>(96.0 * ratio));
    float insets[4] = {0, 0, 0, 0};
    tumbler_page_safe_area(insets);
    screen.SetInsets({insets[0] * scale_, insets[1] * scale_, insets[2] * scale_, insets[3] * scale_});
}

void WebHost::Pause() {
    if (input_)
        input_->ReleaseAll();
    // The game's own pause (its menu on screen): coming back, the player resumes from it.
    if (pause_)
        pause_();
}

void WebHost::VisibilityChanged(bool hidden) {
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    FrameClock& clock = world_.Clock();
    if (hidden) {
        Pause();
        // Outside play there is no pause menu; the clock stands still all the same.
        pausedTimeScale_ = clock.TimeScale();
        clock.SetTimeScale(0.0f);
        clockStopped_ = true;
    } else if (clockStopped_) {
        clock.SetTimeScale(pausedTimeScale_);
        clockStopped_ = false;
    }
    tumbler_page_set_audio_active(hidden ? 0 : 1);
    timer_.Reset();
    sceneScale_.Restart();
}

void WebHost::FocusChanged(bool focused) {
    if (focused == focused_)
        return;
    focused_ = focused;
    if (!focused)
        Pause();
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
    sceneScale_.Restart();
}

void WebHost::ReportStorageProblem(StorageProblem problem) {
    if (problem == StorageProblem::None)
        return;
    storage_ = problem;
    unsigned bit = 1u << static_cast<unsigned>(problem);
    if ((storageReported_ & bit) != 0)
        return;
    storageReported_ |= bit;
    world_.Logger().Write(std::string("Storage: progress will not be kept on this device (") +
                          StorageReason(problem) + ")");
    // The start screen's storage line, which the desktop's failed writes use too.
    Storage& storage = world_.Service<Storage>();
    storage.ReportSaveProblem(StorageReason(problem));
    // The folder now lives in memory only: what waited for a sync is written there now, and so is
    // every later write.
    if (storage.DefersWrites() || storage.HasPendingRetries()) {
        storage.SetDeferHook(nullptr);
        storage.RunDeferredWrites();
    }
}

void WebHost::Frame(double timestampMs) {
    float delta = timer_.Next(timestampMs);
    // The page found trouble with IndexedDB since the last frame (at start or with a write).
    unsigned found = static_cast<unsigned>(tumbler_page_storage_problems());
    for (StorageProblem p : {StorageProblem::NoIndexedDb, StorageProblem::Refused, StorageProblem::Full}) {
        if ((found & (1u << static_cast<unsigned>(p))) != 0)
            ReportStorageProblem(p);
    }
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
    // Until the GL has built the pipelines, a frame would hold the page while it is shown (the
    // browser reads a software WebGL's canvas back); the world waits with it, and what its first frame
    // draws from is sent meanwhile.
    if (!renderer_->Warmed()) {
        timer_.Reset();
        renderer_->Prepare(world_, width_, height_);
        return;
    }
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
    // The first frames come while the page still settles; from the third on they tell the fill.
    if (framesDrawn_ >= 2)
        renderer_->SetSceneScale(sceneScale_.Frame(delta));
    renderer_->Render(world_, width_, height_);
    renderer_->ServeCaptures(world_);
    if (++framesDrawn_ == 1)
        tumbler_page_first_frame();
    // In a task of its own, after this one: the frame goes to the screen first.
    if (openedAudio_ && !audioScheduled_) {
        audioScheduled_ = true;
        emscripten_async_call([](void* host) { static_cast<WebHost*>(host)->StartAudio(); }, this, 0);
    }
}

void WebHost::StartAudio() {
    if (!openedAudio_)
        return;
    audio_ = openedAudio_.get();
    openedAudio_->TakeOver(world_.Service<AudioDevice>());
    world_.SetService<AudioDevice>(std::move(openedAudio_));
    tumbler_page_set_audio_active(hidden_ ? 0 : 1);
    tumbler_page_mark("sound");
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
