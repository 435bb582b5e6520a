/*
 * Turns a slide's position, layout and colours into boxes and texts ready to draw. ContentsOf
 * builds either a centred title with a subtitle, or a heading over an accent rule with one or two
 * bullets, and takes the heading's number from NumberText. Nothing is kept between calls, so the
 * result depends on the arguments alone.
 */
#include "hosts/builtin/window/ThumbnailContents.h"

#include "hosts/builtin/window/ThumbnailLayout.h"

namespace hosts::builtin::window::thumbnails {
namespace {

// The scheme's entries, 0-based.
constexpr std::size_t kBackgroundEntry = 0, kTextEntry = 1, kTitleEntry = 3, kAccentEntry = 5;
constexpr int kTitleSlideLayout = 1, kTwoBulletLayout = 2;

// The insets taken off both sides: 208 by 152 pixels, starting at 16, 14.
constexpr Rect kInner{kInsetX, kInsetY, kWidth - 2 * kInsetX, kHeight - 2 * kInsetY};

}  // namespace

std::string NumberText(std::size_t position) {
    return std::to_string(position + 1);
}

Contents ContentsOf(std::size_t position, const SlideState& slide) {
    // The colours are indexed unchecked up to kAccentEntry, so the slide must hold at least six.
    // The rules start empty and stay so on a title slide.
    Contents contents{slide.colors[kBackgroundEntry], {}, slide.colors[kAccentEntry], {}};
    const std::int32_t title = slide.colors[kTitleEntry], text = slide.colors[kTextEntry];
    std::string heading = "Слайд " + NumberText(position);
    if (slide.layout == kTitleSlideLayout) {
        // Title and subtitle about the middle, the title standing on it.
        const int middle = kInner.top + kInner.height / 2;
        // The middle is 14 + 76 = 90, so this box ends at 94 and the title is set against its
        // bottom; the subtitle starts at 98, four pixels lower. Moving the heading is fine, as
        // this branch returns before the other use of it.
        contents.texts.push_back({std::move(heading),
                                  {kInner.left, kInner.top, kInner.width, middle + 4 - kInner.top},
                                  Text::Align::Centre,
                                  true,
                                  Font::Title,
                                  title});
        contents.texts.push_back({"Подзаголовок слайда",
                                  {kInner.left, middle + 8, kInner.width, kLineHeight},
                                  Text::Align::Centre,
                                  false,
                                  Font::Text,
                                  text});
        return contents;
    }
    contents.texts.push_back({std::move(heading),
                              {kInner.left, kInner.top, kInner.width, kRuleTop},
                              Text::Align::Left,
                              false,
                              Font::Title,
                              title});
    // kRuleTop is also the heading box's height, so the rule starts where that box ends, at 14 +
    // 34 = 48.
    contents.rules.push_back({kInner.left, kInner.top + kRuleTop, kInner.width, kRuleHeight});
    const int body = kInner.top + kBodyTop;
    contents.texts.push_back({"•  Текст слайда",
                              {kInner.left, body, kInner.width, kLineHeight},
                              Text::Align::Left,
                              false,
                              Font::Text,
                              text});
    // Any layout other than these two gets the single bullet. The second line starts at 62 + 22 =
    // 84, directly under the first.
    if (slide.layout == kTwoBulletLayout)
        contents.texts.push_back({"•  Второй пункт",
                                  {kInner.left, body + kLineHeight, kInner.width, kLineHeight},
                                  Text::Align::Left,
                                  false,
                                  Font::Text,
                                  text});
    return contents;
}

}  // namespace hosts::builtin::window::thumbnails
