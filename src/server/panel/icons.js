// The twenty wall-panel key pictures and the panel's own glyphs, drawn as line art on a
// 24 x 24 grid. Each picture is a list of shapes: [tag, {attribute: value}].
"use strict";

(function () {
  const p = (d) => ["path", { d }];
  const circle = (cx, cy, r) => ["circle", { cx, cy, r }];
  const rect = (x, y, width, height, rx) => ["rect", { x, y, width, height, rx: rx || 0 }];
  const ellipse = (cx, cy, rx, ry) => ["ellipse", { cx, cy, rx, ry }];

  const PICTURES = {
    LECTERN: [p("M3 7.5 21 5.5v3L3 10.5z"), p("M6.5 10.2h11l-1.5 10.3h-8z"), p("M5 21h14"),
      p("M15 6.2c0-2 1-3.3 2.8-3.7")],
    PROJECTOR: [rect(2, 8, 20, 9, 2), circle(16, 12.5, 3), circle(6.5, 11.5, 0.8),
      p("M5 17v2.5M19 17v2.5"), p("M14 8l1.5-3h3L20 8")],
    "VIDEO-CALL": [rect(2, 6.5, 13, 11, 2), p("M15 10.5l7-4v11l-7-4z"), circle(8.5, 10.5, 2),
      p("M5 16c.6-1.8 2-2.6 3.5-2.6s2.9.8 3.5 2.6")],
    MICROPHONE: [rect(9, 2, 6, 11, 3), p("M5.5 10.5a6.5 6.5 0 0 0 13 0"), p("M12 17v4M8 21h8")],
    LIGHT: [p("M12 2.5a6.5 6.5 0 0 0-4 11.6c.8.7 1 1.5 1 2.4h6c0-.9.2-1.7 1-2.4a6.5 6.5 0 0 0-4-11.6z"),
      p("M9.5 19h5M10.5 21.5h3")],
    SCREEN: [p("M2 3.5h20"), rect(4, 3.5, 16, 11.5, 0.5), p("M12 15v4.5M8.5 21.5l3.5-2 3.5 2")],
    SPEAKER: [p("M3 9h4l5.5-4.5v15L7 15H3z"), p("M15.5 9a4 4 0 0 1 0 6"),
      p("M18 6.5a7.5 7.5 0 0 1 0 11")],
    MUSIC: [p("M9 18V5.5l11-2.5v13"), circle(6, 18, 3), circle(17, 16, 3), p("M9 9l11-2.5")],
    TV: [rect(2, 6, 20, 13, 2), p("M8 21.5h8"), p("M8 2.5l4 3.5 4-3.5")],
    LAPTOP: [rect(4.5, 4.5, 15, 11, 1), p("M2 19.5h20l-2.2-4H4.2z")],
    MEETING: [ellipse(12, 15.5, 8.5, 3.5), circle(4.5, 7.5, 2), circle(12, 5.5, 2),
      circle(19.5, 7.5, 2), p("M12 19v3")],
    PRESENTER: [circle(6.5, 5.5, 2.5), p("M3.5 21.5v-8a3 3 0 0 1 6 0v8"), rect(13, 3, 9, 7, 0.5),
      p("M9.5 12.5l4.5-3.5"), p("M17.5 10v3")],
    CURTAIN: [p("M2 3h20"), p("M3.5 3v18h5c-2.2-5.5-2-11.5 2-18"),
      p("M20.5 3v18h-5c2.2-5.5 2-11.5-2-18")],
    CAMERA: [rect(2, 7, 20, 13, 2), p("M7.5 7l2-3h5l2 3"), circle(12, 13.5, 4), circle(18.5, 10, 0.6)],
    PHONE: [p("M5.5 3h3.5l2 5-2.5 1.6a11 11 0 0 0 5.9 5.9L16 13l5 2v3.5a2.5 2.5 0 0 1-2.5 2.5A15.5 15.5 0 0 1 3 5.5 2.5 2.5 0 0 1 5.5 3z")],
    POWER: [p("M12 2.5v9"), p("M6.7 6.2a8 8 0 1 0 10.6 0")],
    DAY: [circle(12, 12, 4), p("M12 2v2.5M12 19.5V22M2 12h2.5M19.5 12H22"),
      p("M4.9 4.9l1.8 1.8M17.3 17.3l1.8 1.8M4.9 19.1l1.8-1.8M17.3 6.7l1.8-1.8")],
    NIGHT: [p("M20 14.8A8.5 8.5 0 1 1 9.2 4a6.8 6.8 0 0 0 10.8 10.8z"), p("M17 3v3M15.5 4.5h3")],
    FILM: [rect(3, 3, 18, 18, 2), p("M7.5 3v18M16.5 3v18"),
      p("M3 7.5h4.5M3 12h4.5M3 16.5h4.5M16.5 7.5H21M16.5 12H21M16.5 16.5H21")],
    CLOCK: [circle(12, 12, 9.5), p("M12 6.5V12l3.5 2.5")],
  };

  const GLYPHS = {
    MUTED: [p("M3 9h4l5.5-4.5v15L7 15H3z"), p("M16 9.5l5 5M21 9.5l-5 5")],
    SOUND: [p("M3 9h4l5.5-4.5v15L7 15H3z"), p("M15.5 9a4 4 0 0 1 0 6"),
      p("M18 6.5a7.5 7.5 0 0 1 0 11")],
    UNKNOWN: [rect(4, 4, 16, 16, 3)],
  };

  const SVG = "http://www.w3.org/2000/svg";

  function draw(shapes, className) {
    const svg = document.createElementNS(SVG, "svg");
    svg.setAttribute("viewBox", "0 0 24 24");
    svg.setAttribute("aria-hidden", "true");
    svg.setAttribute("focusable", "false");
    svg.setAttribute("class", className);
    for (const [tag, attributes] of shapes) {
      const shape = document.createElementNS(SVG, tag);
      for (const [name, value] of Object.entries(attributes)) {
        shape.setAttribute(name, String(value));
      }
      svg.appendChild(shape);
    }
    return svg;
  }

  function lookUp(table, name) {
    return typeof name === "string" && Object.prototype.hasOwnProperty.call(table, name)
      ? table[name] : null;
  }

  window.KorvoIcons = {
    names: Object.freeze(Object.keys(PICTURES)),
    // The picture of a wall-panel key; an unknown name gets a plain frame.
    picture(name) {
      const shapes = lookUp(PICTURES, name);
      return draw(shapes || GLYPHS.UNKNOWN, shapes ? "icon" : "icon unknown");
    },
    glyph(name) {
      return draw(lookUp(GLYPHS, name) || GLYPHS.UNKNOWN, "glyph-svg");
    },
  };
})();
