// Stand-in for the faceplate controls until they land: the studio's name on its name plate.
#include "ui/studio/device_area.h"
#include "ui/studio/studio_paint.h"

namespace lyrabox::ui {

void draw_faceplate_controls(StudioDeviceArea& area, Rect2 f, const DeviceInput&, ShapeList& out) {
    const float s = f.width() / 1024.0f;
    const std::string name = std::string(studio_display_name(area.kind));
    out.text({f.x0 + 44.0f * s, f.y0 + 14.0f * s}, name, area.skin.colour(3), 18.0f, "faceplate.name");
    const std::string_view sub = studio_subtitle(area.kind);
    const Point2 ts = text_size(sub, 13.0f);
    out.text({f.x1 - 44.0f * s - ts.x, f.y0 + 18.0f * s}, sub, area.skin.colour(5), 13.0f);
}

}  // namespace lyrabox::ui
