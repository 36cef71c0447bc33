// Tests of textures: loading through the asset platform, quads and their drawing, disposal, the
// registry of live textures and screen grabs.
#include "graphics/Texture2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "graphics/Grabber.h"
#include "platform/PlatformServices.h"
#include "support/FakeAssetPlatform.h"
#include "support/RecordingRenderBackend.h"
#include "visual/TextureKit.h"

namespace corvx {
namespace {

using testing::MakeTexture;
using testing::ReadQuad;
using testing::RecordingTextureHandle;
using testing::ScopedFakeAssetPlatform;
using testing::ScopedRecordingBackend;

// The registry in order, restricted to the given textures (other tests may hold textures too).
std::vector<Texture2D*> RegisteredAmong(const std::vector<Texture2D*>& wanted) {
    // Filled while walking the registry, so the result follows registry order whatever the order
    // of wanted. The registration order test depends on this.
    std::vector<Texture2D*> found;
    for (Texture2D* live : Texture2D::Registered())
        if (std::find(wanted.begin(), wanted.end(), live) != wanted.end()) found.push_back(live);
    return found;
}

// Walks the registry and compares addresses, so it checks the actual links and not what
// IsRegistered reports.
bool InRegistry(const Texture2D* texture) {
    for (Texture2D* live : Texture2D::Registered())
        if (live == texture) return true;
    return false;
}

// GoogleTest builds a new fixture for each test, so each starts with its own fake asset platform
// and its own recording backend, with no images added and no calls logged.
class Texture2DTest : public ::testing::Test {
protected:
    ScopedFakeAssetPlatform platform;
    ScopedRecordingBackend backend;
};

TEST_F(Texture2DTest, LoadsAKnownImageThroughThePlatform) {
    platform->AddImage("images/stars", 300, 120);
    auto texture = std::make_shared<Texture2D>();

    // InitWithPath returns the texture itself on success and null for an unknown image, so the
    // result serves as the success check.
    ASSERT_EQ(texture->InitWithPath("images/stars"), texture.get());
    EXPECT_EQ(texture->path, "images/stars");
    EXPECT_TRUE(InRegistry(texture.get()));
    ASSERT_EQ(platform->loaded.size(), 1u);
    // The fake lists each load as a path and the handle it gave out. The texture must hold that
    // same handle, not a copy.
    EXPECT_EQ(texture->handle, platform->loaded[0].second);
    EXPECT_EQ(texture->width, 300);
    EXPECT_EQ(texture->height, 120);
    // A plain image gets no quads, and since it is not scaled its drawn size equals its pixel
    // size.
    EXPECT_EQ(texture->quadsCount, 0);
    EXPECT_EQ(texture->realWidth, 300);
    EXPECT_EQ(texture->realHeight, 120);
    EXPECT_FLOAT_EQ(texture->invWidth, 1.0f / 300);
    EXPECT_TRUE(MathHelper::VectEqual(texture->preCutSize, MathHelper::VectUndefined));
}

TEST_F(Texture2DTest, AnImageThePlatformDoesNotKnowLeavesNoRegistryEntry) {
    auto texture = std::make_shared<Texture2D>();
    // The texture object survives the refusal because the shared pointer still owns it, so its
    // registry links have to be null and not merely forgotten.
    EXPECT_EQ(texture->InitWithPath("images/missing"), nullptr);
    EXPECT_FALSE(InRegistry(texture.get()));
    EXPECT_FALSE(texture->IsRegistered());
    EXPECT_EQ(texture->next, nullptr);
    EXPECT_EQ(texture->prev, nullptr);
}

TEST_F(Texture2DTest, WithoutAnAssetPlatformNoImageIsKnown) {
    // Having no platform is treated like an unknown image: null comes back and nothing is thrown.
    AssetPlatform::Current.reset();
    auto texture = std::make_shared<Texture2D>();
    EXPECT_EQ(texture->InitWithPath("images/stars"), nullptr);
    EXPECT_FALSE(InRegistry(texture.get()));
}

TEST_F(Texture2DTest, AFailedLoadPropagatesAndLeavesNoRegistryEntry) {
    platform->AddImage("images/broken", 10, 10);
    platform->failLoadFor = "images/broken";
    auto texture = std::make_shared<Texture2D>();
    // The image is known here but its load throws, and the exception reaches the caller. A caller
    // that catches it still holds the texture, which must not be left in the registry.
    EXPECT_THROW(texture->InitWithPath("images/broken"), std::runtime_error);
    EXPECT_FALSE(InRegistry(texture.get()));
}

TEST_F(Texture2DTest, HeadlessLoadKeepsTheSizeWithoutAHandle) {
    platform->AddImage("images/stars", 64, 32);
    platform->loadNothing = true;
    auto texture = std::make_shared<Texture2D>();
    ASSERT_NE(texture->InitWithPath("images/stars"), nullptr);
    // A null handle does not count as failure: the platform knew the image and its size, and the
    // size is enough for layout without graphics.
    EXPECT_EQ(texture->handle, nullptr);
    EXPECT_EQ(texture->realWidth, 64);
}

TEST_F(Texture2DTest, DrawnSizeFollowsTheScaleDivisors) {
    auto texture = MakeTexture(1000, 500);
    texture->scaleDivisorX = 2;
    texture->scaleDivisorY = 4;
    // The drawn size and its inverses are stored values, so they have to be recalculated after the
    // divisors or the scaled flag change.
    texture->CalculateForQuickDrawing();
    EXPECT_EQ(texture->realWidth, 1000) << "divisors apply only when scaled";

    texture->scaled = true;
    texture->CalculateForQuickDrawing();
    // 1000 / 2 = 500 and 500 / 4 = 125. The inverses below come from these divided sizes, not from
    // the pixel size.
    EXPECT_EQ(texture->realWidth, 500);
    EXPECT_EQ(texture->realHeight, 125);
    EXPECT_FLOAT_EQ(texture->invWidth, 1.0f / 500);
    EXPECT_FLOAT_EQ(texture->invHeight, 1.0f / 125);
}

TEST_F(Texture2DTest, AnEmptyImageKeepsItsCoordinatesFinite) {
    auto texture = MakeTexture(0, 0);
    // Dividing 1 by a zero size would give infinity, so the inverse is 0 instead and coordinates
    // multiplied by it stay finite.
    EXPECT_EQ(texture->invWidth, 0);
    EXPECT_EQ(texture->invHeight, 0);
}

TEST_F(Texture2DTest, AQuadDrawsAtItsRectangleWithItsTextureCoordinates) {
    auto texture = MakeTexture(1024, 512, {{512, 0, 256, 128}});
    const Quad2D& quad = texture->quads[0];
    // Coordinates are pixels over the texture size: left 512 / 1024 = 0.5, right (512 + 256) /
    // 1024 = 0.75, bottom 128 / 512 = 0.25.
    EXPECT_FLOAT_EQ(quad.tlX, 0.5f);
    EXPECT_FLOAT_EQ(quad.tlY, 0);
    EXPECT_FLOAT_EQ(quad.brX, 0.75f);
    EXPECT_FLOAT_EQ(quad.brY, 0.25f);
    EXPECT_EQ(texture->quadOffsets[0], (Vector{0, 0}));

    texture->DrawQuadAtPoint(0, 10, 20);
    EXPECT_EQ(backend->Last("BindTexture").texture, texture);
    const auto& strip = backend->Last("DrawTriangleStrip");
    ASSERT_EQ(strip.texturedVertices.size(), 4u);
    const auto drawn = ReadQuad(strip.texturedVertices);
    // The point gives the position and the quad's rectangle gives the size, so one texture pixel
    // covers one unit.
    EXPECT_EQ(drawn.position, (Rectangle{10, 20, 256, 128}));
    EXPECT_FLOAT_EQ(drawn.left, 0.5f);
    EXPECT_FLOAT_EQ(drawn.top, 0);
    EXPECT_FLOAT_EQ(drawn.right, 0.75f);
    EXPECT_FLOAT_EQ(drawn.bottom, 0.25f);
    for (const auto& vertex : strip.texturedVertices) {
        EXPECT_EQ(vertex.position.Z, 0);
        EXPECT_EQ(vertex.normal, (Vector3{0, 0, 1}));
    }
}

TEST_F(Texture2DTest, WholeTextureAndPixelRectangleDraws) {
    auto texture = MakeTexture(200, 100, {{0, 0, 10, 10}});
    // Drawing at a point ignores the atlas: the full 200 by 100 is drawn although the texture has
    // a 10 by 10 quad.
    texture->DrawAtPoint(5, 6);
    auto whole = ReadQuad(backend->Last("DrawTriangleStrip").texturedVertices);
    EXPECT_EQ(whole.position, (Rectangle{5, 6, 200, 100}));
    EXPECT_EQ(whole.right, 1);
    EXPECT_EQ(whole.bottom, 1);

    // The rectangle is in pixels: it spans 50 / 200 = 0.25 to 150 / 200 = 0.75 across, and 25 /
    // 100 to 75 / 100 down.
    texture->DrawRectAtPoint({50, 25, 100, 50}, 0, 0);
    auto part = ReadQuad(backend->Last("DrawTriangleStrip").texturedVertices);
    EXPECT_EQ(part.position, (Rectangle{0, 0, 100, 50}));
    EXPECT_FLOAT_EQ(part.left, 0.25f);
    EXPECT_FLOAT_EQ(part.top, 0.25f);
    EXPECT_FLOAT_EQ(part.right, 0.75f);
    EXPECT_FLOAT_EQ(part.bottom, 0.75f);
}

TEST_F(Texture2DTest, QuadZeroOfATextureWithoutQuadsIsTheWholeTexture) {
    // A background image has no atlas; code written for atlases still asks for its quad 0.
    auto texture = MakeTexture(640, 360);
    EXPECT_TRUE(texture->HasQuad(0));
    EXPECT_EQ(texture->QuadRectAt(0), (Rectangle{0, 0, 640, 360}));
    EXPECT_EQ(texture->QuadOffsetAt(0), (Vector{0, 0}));

    texture->DrawQuadAtPoint(0, 1, 2);
    auto drawn = ReadQuad(backend->Last("DrawTriangleStrip").texturedVertices);
    EXPECT_EQ(drawn.position, (Rectangle{1, 2, 640, 360}));
    EXPECT_EQ(drawn.right, 1);
    EXPECT_EQ(drawn.bottom, 1);

    // The fallback covers index 0 alone; other indexes are still refused.
    EXPECT_FALSE(texture->HasQuad(1));
    EXPECT_THROW(texture->DrawQuadAtPoint(1, 0, 0), std::out_of_range);
}

TEST_F(Texture2DTest, QuadIndexesOutsideTheQuadsAreRefused) {
    auto texture = MakeTexture(64, 64, {{0, 0, 8, 8}});
    // With one quad, index 0 is the only valid one. The checks cover both ends, so a negative
    // index cannot wrap into a large unsigned one and slip through.
    EXPECT_THROW(texture->SetQuadAt(1, 0, 0, 1, 1), std::out_of_range);
    EXPECT_THROW(texture->SetQuadAt(-1, 0, 0, 1, 1), std::out_of_range);
    EXPECT_THROW(texture->DrawQuadAtPoint(2, 0, 0), std::out_of_range);
    EXPECT_THROW(texture->QuadRectAt(-2), std::out_of_range);
}

TEST_F(Texture2DTest, RegistryKeepsRegistrationOrderAndUnlinksAnyEntry) {
    auto a = MakeTexture(1, 1);
    auto b = MakeTexture(1, 1);
    auto c = MakeTexture(1, 1);
    const std::vector<Texture2D*> all{a.get(), b.get(), c.get()};
    EXPECT_EQ(RegisteredAmong(all), all);

    // Taking out the middle entry has to join its two neighbours, or the walk would lose c.
    b->Unreg();
    EXPECT_EQ(RegisteredAmong(all), (std::vector<Texture2D*>{a.get(), c.get()}));
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(b->prev, nullptr);
    b->Unreg();  // twice is harmless

    b->Reg();
    b->Reg();  // registering twice does not link it twice
    // Registering again appends at the end, so b now follows c and does not return to its old
    // place.
    EXPECT_EQ(RegisteredAmong(all), (std::vector<Texture2D*>{a.get(), c.get(), b.get()}));

    // The vector keeps the address of a, but after this it is only compared and never
    // dereferenced.
    a.reset();  // a destroyed texture leaves the registry
    EXPECT_EQ(RegisteredAmong(all), (std::vector<Texture2D*>{c.get(), b.get()}));
}

TEST_F(Texture2DTest, DisposingALoadedImageFreesItThroughThePlatform) {
    platform->AddImage("images/stars", 8, 8);
    auto texture = std::make_shared<Texture2D>();
    ASSERT_NE(texture->InitWithPath("images/stars"), nullptr);
    // Copied before Dispose clears the texture's own pointer, so the dispose count can still be
    // read.
    auto handle = platform->loaded.at(0).second;

    texture->Dispose();
    texture->Dispose();
    // A texture loaded by path is released by handing that path back to the platform, and the
    // second Dispose adds no second entry.
    EXPECT_EQ(platform->freed, (std::vector<std::string>{"images/stars"}));
    EXPECT_EQ(handle->disposeCount, 0) << "the platform owns a loaded image's handle";
    EXPECT_EQ(texture->handle, nullptr);
    EXPECT_FALSE(InRegistry(texture.get())) << "a released image must not be reloaded by recovery";
}

TEST_F(Texture2DTest, DisposingAWrappedHandleDisposesItOnce) {
    auto handle = std::make_shared<RecordingTextureHandle>();
    auto texture = std::make_shared<Texture2D>();
    // A wrapped handle has no path behind it, so the texture disposes the handle itself and the
    // platform is not involved.
    texture->InitWithHandle(handle, 16, 16);
    texture->Dispose();
    texture->Dispose();
    EXPECT_EQ(handle->disposeCount, 1);
    EXPECT_TRUE(platform->freed.empty());
    EXPECT_FALSE(InRegistry(texture.get()));
}

TEST_F(Texture2DTest, GrabDrawsOneFrameAndKeepsTheDetachedTarget) {
    auto target = std::make_shared<RecordingTextureHandle>("frame");
    backend->detachResult = target;
    // Grab calls this hook to draw the frame. The Clear stands in for that frame and marks in the
    // log when it was drawn.
    Texture2D::drawFrameForCapture = [this] { backend->Clear(0); };

    auto grab = Grabber::Grab();
    // The hook is static and its lambda captures this fixture, so it must be emptied before the
    // test ends.
    Texture2D::drawFrameForCapture = nullptr;

    // The frame has to be drawn before the target holding it is detached, and the reset comes
    // last, once the grab has its handle.
    EXPECT_EQ(backend->Names(),
              (std::vector<std::string>{"Clear", "DetachRenderTarget", "ResetRenderTarget"}));
    EXPECT_EQ(grab->handle, target);
    EXPECT_FALSE(grab->path.has_value());
    EXPECT_TRUE(InRegistry(grab.get()));
    const Rectangle bounds = FrameworkTypes::VisibleBounds();
    // The visible bounds are floats, so the grab's size is their whole part.
    EXPECT_EQ(grab->width, static_cast<int>(bounds.w));
    EXPECT_EQ(grab->realHeight, static_cast<int>(bounds.h));

    backend->ClearCalls();
    Grabber::DrawGrabbedImage(grab, 3, 4);
    Grabber::DrawGrabbedImage(nullptr, 3, 4);
    // Two calls but one strip: drawing a null grab does nothing.
    EXPECT_EQ(backend->Count("DrawTriangleStrip"), 1);
}

}  // namespace
}  // namespace corvx
