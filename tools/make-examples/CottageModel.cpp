#include "CottageModel.h"

#include <cmath>

namespace examples {
namespace {

struct Point {
  float x, y, z;
};

struct TexCoord {
  float u, v;  // v runs down from the top of the image, as the file stores it
};

// Adds vertices and faces to one object, reusing a vertex position that is
// already there, as a modeller's exporter does.
class ObjectBuilder {
 public:
  ObjectBuilder(std::string name, Point origin, std::vector<std::string> textures) {
    object_.name = std::move(name);
    object_.origin[0] = origin.x;
    object_.origin[1] = origin.y;
    object_.origin[2] = origin.z;
    object_.textures = std::move(textures);
  }

  // Authors the faces with their corners in clockwise order and winding 3.
  void UseReversedWinding() { reversed_ = true; }
  void UseShortFaces() { object_.shortFaces = true; }

  // A triangle whose corners run counter-clockwise seen from outside.
  void Triangle(int slot, const Point (&p)[3], const TexCoord (&t)[3]) {
    testsupport::shpwriter::Face face;
    face.slot = slot;
    const int order[3] = {0, 1, 2};
    const int reversedOrder[3] = {2, 1, 0};
    const int* corners = reversed_ ? reversedOrder : order;
    for (int c = 0; c < 3; ++c) {
      face.vertex[c] = Vertex(p[corners[c]]);
      face.u[c] = t[corners[c]].u;
      face.v[c] = t[corners[c]].v;
    }
    face.winding = reversed_ ? 3 : 0;
    object_.faces.push_back(face);
  }

  // A quad a b c d, counter-clockwise seen from outside, as two triangles.
  void Quad(int slot, Point a, Point b, Point c, Point d, TexCoord ta, TexCoord tb, TexCoord tc,
            TexCoord td) {
    Triangle(slot, {a, b, c}, {ta, tb, tc});
    Triangle(slot, {a, c, d}, {ta, tc, td});
  }

  // A quad textured with `tile` units per texture repeat; `width` and
  // `height` are its extent along a->b and a->d.
  void TiledQuad(int slot, Point a, Point b, Point c, Point d, float width, float height,
                 float tile) {
    const float u = width / tile, v = height / tile;
    Quad(slot, a, b, c, d, {0, v}, {u, v}, {u, 0}, {0, 0});
  }

  // A box of half extents (hx, hy, hz) standing on y = base, turned by
  // `angle` radians about its vertical axis through (cx, cz). With `withBottom`
  // false the bottom face is left out, as for walls that stand on the ground.
  void Box(int slot, float cx, float base, float cz, float hx, float hy, float hz, float angle,
           bool withBottom) {
    const float c = std::cos(angle), s = std::sin(angle);
    const auto at = [&](float dx, float y, float dz) {
      return Point{cx + dx * c - dz * s, base + y, cz + dx * s + dz * c};
    };
    const float top = 2 * hy;
    const Point p000 = at(-hx, 0, -hz), p100 = at(hx, 0, -hz), p101 = at(hx, 0, hz),
                p001 = at(-hx, 0, hz), p010 = at(-hx, top, -hz), p110 = at(hx, top, -hz),
                p111 = at(hx, top, hz), p011 = at(-hx, top, hz);
    const float tile = 1.0f;
    TiledQuad(slot, p001, p101, p111, p011, 2 * hx, top, tile);     // front (+z)
    TiledQuad(slot, p100, p000, p010, p110, 2 * hx, top, tile);     // back (-z)
    TiledQuad(slot, p101, p100, p110, p111, 2 * hz, top, tile);     // right (+x)
    TiledQuad(slot, p000, p001, p011, p010, 2 * hz, top, tile);     // left (-x)
    TiledQuad(slot, p011, p111, p110, p010, 2 * hx, 2 * hz, tile);  // top
    if (withBottom) TiledQuad(slot, p000, p100, p101, p001, 2 * hx, 2 * hz, tile);
  }

  testsupport::shpwriter::Object Build() { return object_; }

 private:
  int Vertex(Point p) {
    for (std::size_t i = 0; i < object_.vertices.size(); ++i) {
      const auto& v = object_.vertices[i];
      if (v[0] == p.x && v[1] == p.y && v[2] == p.z) return static_cast<int>(i);
    }
    object_.vertices.push_back({p.x, p.y, p.z});
    return static_cast<int>(object_.vertices.size()) - 1;
  }

  testsupport::shpwriter::Object object_;
  bool reversed_ = false;
};

constexpr int kStone = 0;

testsupport::shpwriter::Object Walls() {
  // 4 x 3 metres, 2.5 high; stone walls in slot 0, the door and the shutter
  // of planks in slot 1, set a centimetre in front of the wall.
  ObjectBuilder walls("cottage_walls", {0, 0, 0}, {"stone", "planks"});
  const float w = 2, d = 1.5f, h = 2.5f, tile = 1.25f;
  walls.TiledQuad(kStone, {-w, 0, d}, {w, 0, d}, {w, h, d}, {-w, h, d}, 2 * w, h, tile);
  walls.TiledQuad(kStone, {w, 0, -d}, {-w, 0, -d}, {-w, h, -d}, {w, h, -d}, 2 * w, h, tile);
  walls.TiledQuad(kStone, {w, 0, d}, {w, 0, -d}, {w, h, -d}, {w, h, d}, 2 * d, h, tile);
  walls.TiledQuad(kStone, {-w, 0, -d}, {-w, 0, d}, {-w, h, d}, {-w, h, -d}, 2 * d, h, tile);
  const int planks = 1;
  const float front = d + 0.01f, side = w + 0.01f;
  walls.Quad(planks, {-0.5f, 0, front}, {0.5f, 0, front}, {0.5f, 1.9f, front}, {-0.5f, 1.9f, front},
             {0, 1}, {1, 1}, {1, 0}, {0, 0});
  walls.Quad(planks, {side, 1.0f, 0.45f}, {side, 1.0f, -0.45f}, {side, 1.8f, -0.45f},
             {side, 1.8f, 0.45f}, {0, 0.8f}, {0.9f, 0.8f}, {0.9f, 0}, {0, 0});
  return walls.Build();
}

testsupport::shpwriter::Object Roof() {
  // A gable roof on the walls: tiles on both slopes (slot 0), plank gables
  // at the ends (slot 1). Its exporter wrote clockwise faces with winding 3.
  ObjectBuilder roof("cottage_roof", {0, 2.5f, 0}, {"roof_tiles", "planks"});
  roof.UseReversedWinding();
  const float x = 2.2f, eave = 1.8f, low = -0.2f, ridge = 1.5f;
  const float slope = std::sqrt(eave * eave + (ridge - low) * (ridge - low));
  roof.TiledQuad(0, {-x, low, eave}, {x, low, eave}, {x, ridge, 0}, {-x, ridge, 0}, 2 * x, slope,
                 1.1f);
  roof.TiledQuad(0, {x, low, -eave}, {-x, low, -eave}, {-x, ridge, 0}, {x, ridge, 0}, 2 * x, slope,
                 1.1f);
  const float w = 2, d = 1.5f, top = ridge;
  roof.Triangle(1, {Point{w, 0, d}, Point{w, 0, -d}, Point{w, top, 0}},
                {TexCoord{0, 1.5f}, TexCoord{3, 1.5f}, TexCoord{1.5f, 0}});
  roof.Triangle(1, {Point{-w, 0, -d}, Point{-w, 0, d}, Point{-w, top, 0}},
                {TexCoord{0, 1.5f}, TexCoord{3, 1.5f}, TexCoord{1.5f, 0}});
  return roof.Build();
}

testsupport::shpwriter::Object Chimney() {
  ObjectBuilder chimney("chimney", {1.2f, 3.0f, -0.6f}, {"stone"});
  chimney.Box(kStone, 0, 0, 0, 0.3f, 0.7f, 0.3f, 0, false);
  return chimney.Build();
}

testsupport::shpwriter::Object ChimneyDebris() {
  // What is left of the chimney when the cottage is destroyed: tumbled
  // stones on the ground, in the short face form of older exporters.
  ObjectBuilder debris("chimney_dest", {3.2f, 0, 1.0f}, {"stone"});
  debris.UseShortFaces();
  debris.Box(kStone, 0, 0, 0, 0.3f, 0.15f, 0.2f, 0.4f, true);
  debris.Box(kStone, 0.5f, 0, 0.3f, 0.25f, 0.12f, 0.2f, -0.7f, true);
  debris.Box(kStone, 0.2f, 0.3f, 0.1f, 0.2f, 0.1f, 0.15f, 1.1f, true);
  return debris.Build();
}

}  // namespace

std::vector<testsupport::shpwriter::Object> CottageObjects() {
  return {Walls(), Roof(), Chimney(), ChimneyDebris()};
}

std::vector<std::string> CottageTextureNames() {
  return {"stone", "planks", "roof_tiles"};
}

}  // namespace examples
