/*
 * Supplies a JavaScript text that wraps the methods of WebGL2RenderingContext.prototype and puts
 * off a frame's calls until a microtask. A held call goes through stateOf and begin into a flat
 * list in which each method is followed by its arguments, so the loops step by two. While the
 * calls repeat `last`, just `matched` grows; at the first difference stopMatching rebuilds the
 * list from the part already matched, and later calls are copied onto it. The microtask runs end,
 * which drops a full match, or makes the calls and keeps them for the next comparison. Calls
 * outside `held` and `making` go through release first, so the order WebGL sees is kept.
 */
#include "platform/flash/UnchangedFrames.h"

namespace {

// Ruffle makes one frame's WebGL calls in one go, from one task. Those calls are held back
// (their arguments copied, since Ruffle passes views of its wasm memory that it reuses) and made
// when the task is over, unless they are the very calls of the last frame drawn: the canvas then
// already shows their picture, and drawing nothing spares the view its read-back and repaint.
// WebGL's state calls set state outright, so after a skipped frame the state is what the frame
// would have left. Whatever cannot be compared so (a call that reads state or pixels, an upload
// from an image, a resized canvas, a lost context) makes the held calls at once and the next
// frame draws.
constexpr char kScript[] = R"SCRIPT(
"use strict";
(function () {
  const gl = WebGL2RenderingContext.prototype;
  // Calls with no result whose effect rests on their arguments and the calls before them.
  const held = new Set([
    "activeTexture", "bindBuffer", "bindBufferBase", "bindBufferRange", "bindFramebuffer",
    "bindRenderbuffer", "bindSampler", "bindTexture", "bindVertexArray", "blendColor",
    "blendEquation", "blendEquationSeparate", "blendFunc", "blendFuncSeparate", "blitFramebuffer",
    "bufferData", "bufferSubData", "clear", "clearBufferfi", "clearBufferfv", "clearBufferiv",
    "clearBufferuiv", "clearColor", "clearDepth", "clearStencil", "colorMask", "cullFace",
    "deleteBuffer", "deleteFramebuffer", "deleteRenderbuffer", "deleteSampler", "deleteTexture",
    "deleteVertexArray", "depthFunc", "depthMask", "depthRange", "disable",
    "disableVertexAttribArray", "drawArrays", "drawArraysInstanced", "drawBuffers", "drawElements",
    "drawElementsInstanced", "drawRangeElements", "enable", "enableVertexAttribArray",
    "framebufferRenderbuffer", "framebufferTexture2D", "framebufferTextureLayer", "frontFace",
    "generateMipmap", "invalidateFramebuffer", "pixelStorei", "polygonOffset", "readBuffer",
    "renderbufferStorage", "renderbufferStorageMultisample", "samplerParameterf",
    "samplerParameteri", "scissor", "stencilFunc", "stencilFuncSeparate", "stencilMask",
    "stencilMaskSeparate", "stencilOp", "stencilOpSeparate", "texImage2D", "texImage3D",
    "texParameterf", "texParameteri", "texStorage2D", "texStorage3D", "texSubImage2D",
    "texSubImage3D", "uniform1f", "uniform1fv", "uniform1i", "uniform1iv", "uniform1ui",
    "uniform1uiv", "uniform2f", "uniform2fv", "uniform2i", "uniform2iv", "uniform2ui",
    "uniform2uiv", "uniform3f", "uniform3fv", "uniform3i", "uniform3iv", "uniform3ui",
    "uniform3uiv", "uniform4f", "uniform4fv", "uniform4i", "uniform4iv", "uniform4ui",
    "uniform4uiv", "uniformBlockBinding", "uniformMatrix2fv", "uniformMatrix2x3fv",
    "uniformMatrix2x4fv", "uniformMatrix3fv", "uniformMatrix3x2fv", "uniformMatrix3x4fv",
    "uniformMatrix4fv", "uniformMatrix4x2fv", "uniformMatrix4x3fv", "useProgram",
    "vertexAttrib1f", "vertexAttrib2f", "vertexAttrib3f", "vertexAttrib4f", "vertexAttribDivisor",
    "vertexAttribI4i", "vertexAttribI4ui", "vertexAttribIPointer", "vertexAttribPointer",
    "viewport",
  ]);
  // Calls that make an object or look up a name and touch no state: made at once, the held
  // calls staying held.
  const making = new Set([
    "createBuffer", "createFramebuffer", "createProgram", "createQuery", "createRenderbuffer",
    "createSampler", "createShader", "createTexture", "createTransformFeedback",
    "createVertexArray", "getAttribLocation", "getUniformLocation", "isContextLost",
  ]);
  const objects = new Set([
    WebGLBuffer, WebGLFramebuffer, WebGLProgram, WebGLQuery, WebGLRenderbuffer, WebGLSampler,
    WebGLShader, WebGLSync, WebGLTexture, WebGLTransformFeedback, WebGLUniformLocation,
    WebGLVertexArrayObject,
  ].map((type) => type.prototype));
  const unknown = {};
  const counts = { drawn: 0, held: 0 };
  let covered = false;  // the view's window wholly covered by others, as the host says
  Object.defineProperty(window, "maruneFrames", {
    value: Object.freeze({
      get drawn() { return counts.drawn; },
      get held() { return counts.held; },
      set covered(value) { covered = Boolean(value); },
    }),
  });
  const unseen = () => covered || document.hidden;

  const states = new WeakMap();  // by context
  const canvases = new WeakMap();  // the same, by canvas
  function stateOf(context) {
    let state = states.get(context);
    if (!state) {
      state = { calls: null, passing: false, last: null, matched: -1, filled: null, off: false };
      states.set(context, state);
      canvases.set(context.canvas, state);
      context.canvas.addEventListener("webglcontextlost", () => {
        stopMatching(state);
        state.last = null;
      });
    }
    return state;
  }
  // A frame left undrawn shows the last one drawn, also when the page is painted again (the
  // curtain lifted, the view shown again): without this WebKit paints a presented canvas black.
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, attributes, ...rest) {
    if (kind !== "webgl2") return getContext.call(this, kind, attributes, ...rest);
    return getContext.call(this, kind, { ...attributes, preserveDrawingBuffer: true }, ...rest);
  };
  // Setting a canvas's size clears its picture, even to the size it had.
  for (const side of ["width", "height"]) {
    const property = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, side);
    Object.defineProperty(HTMLCanvasElement.prototype, side, {
      ...property,
      set(value) {
        const state = canvases.get(this);
        if (state) {
          stopMatching(state);
          state.last = null;
        }
        property.set.call(this, value);
      },
    });
  }

  // The argument as it is now, or `unknown` for one whose effect a copy cannot show.
  function copy(value) {
    if (value === null || typeof value !== "object") return value;
    if (objects.has(Object.getPrototypeOf(value))) return value;
    if (ArrayBuffer.isView(value) && !(value instanceof DataView)) return value.slice();
    if (value instanceof ArrayBuffer) return new Uint8Array(value.slice(0));
    if (Array.isArray(value) && value.every((item) => typeof item === "number")) {
      return value.slice();
    }
    return unknown;
  }
  // Equal element by element, zeros by their sign too; a NaN never equals, so it draws.
  function same(a, b) {
    if (Object.is(a, b)) return true;
    // Only copies of contents compare by contents; two WebGL objects are two objects.
    if (a === null || b === null || typeof a !== "object" || typeof b !== "object" ||
        Object.getPrototypeOf(a) !== Object.getPrototypeOf(b) ||
        !(Array.isArray(a) || ArrayBuffer.isView(a)) || a.length !== b.length) {
      return false;
    }
    for (let i = 0; i < a.length; ++i) {
      const x = a[i], y = b[i];
      if (x !== y || (x === 0 && 1 / x !== 1 / y)) return false;
    }
    return true;
  }
  function sameArguments(a, b) {
    if (a.length !== b.length) return false;
    for (let j = 0; j < a.length; ++j) if (!same(a[j], b[j])) return false;
    return true;
  }

  const FRAMEBUFFER = 0x8d40, READ_FRAMEBUFFER = 0x8ca8, DRAW_FRAMEBUFFER = 0x8ca9;
  const SCISSOR_TEST = 0x0c11;
  const real = {};  // WebGL's own calls, by name
  for (const name of Object.getOwnPropertyNames(gl)) {
    real[name] = Object.getOwnPropertyDescriptor(gl, name).value;
  }
  const clears = new Set([real.clear, real.clearBufferfi, real.clearBufferfv, real.clearBufferiv,
                          real.clearBufferuiv]);
  const pixels = new Set([...clears, real.blitFramebuffer, real.drawArrays, real.drawElements,
                          real.drawArraysInstanced, real.drawElementsInstanced,
                          real.drawRangeElements]);
  // The framebuffers that the calls fill anew (clear whole, or blit into from one they filled)
  // and draw into; null when they draw into one that they did not fill first.
  function filledBy(calls) {
    let draw = unknown, read = unknown, scissor = false;
    const filled = new Set();
    for (let i = 0; i < calls.length; i += 2) {
      const call = calls[i], args = calls[i + 1];
      if (call === real.bindFramebuffer) {
        if (args[0] === FRAMEBUFFER || args[0] === DRAW_FRAMEBUFFER) draw = args[1];
        if (args[0] === FRAMEBUFFER || args[0] === READ_FRAMEBUFFER) read = args[1];
      } else if ((call === real.enable || call === real.disable) && args[0] === SCISSOR_TEST) {
        scissor = call === real.enable;
      } else if (pixels.has(call)) {
        if (draw === unknown) return null;
        if (draw === null || draw === undefined) continue;  // the canvas
        if (clears.has(call)) {
          if (!scissor) filled.add(draw);
        } else if (call === real.blitFramebuffer) {
          if (!filled.has(read)) return null;
          filled.add(draw);
        } else if (!filled.has(draw)) {
          return null;
        }
      }
    }
    return filled;
  }
  // Whether leaving out the calls' pixels loses no picture that a later frame would show: they
  // draw only into the canvas and into framebuffers that they, and the frame before, fill anew,
  // as the stage's frames do, and not into a movie's bitmap that keeps its pixels.
  function onlyFrame(filled, before) {
    if (!filled || !before) return false;
    for (const framebuffer of filled) if (!before.has(framebuffer)) return false;
    return true;
  }

  function make(context, calls, skipped = null) {
    for (let i = 0; i < calls.length; i += 2) {
      if (skipped && skipped.has(calls[i])) continue;
      try {
        calls[i].apply(context, calls[i + 1]);
      } catch (error) {
        console.warn("WebGL call failed: " + error);
      }
    }
  }
  // While a frame repeats the last one drawn, `matched` counts the entries of `last` it has
  // repeated and nothing is copied: a still movie's frames allocate nothing.
  function begin(context, state) {
    state.calls = [];
    state.matched = state.last ? 0 : -1;
    queueMicrotask(() => end(context, state));
  }
  function stopMatching(state) {
    if (state.matched < 0) return;
    state.calls = state.last.slice(0, state.matched);
    state.matched = -1;
  }
  // Makes the held calls now; the rest of the task's calls go straight to the context.
  function release(context, state) {
    if (!state.calls || state.passing) return;
    stopMatching(state);
    make(context, state.calls);
    state.passing = true;
  }
  function end(context, state) {
    if (state.matched >= 0 && state.matched === state.last.length) {
      state.matched = -1;
      state.calls = null;
      counts.held++;
      return;
    }
    stopMatching(state);
    const calls = state.calls, passed = state.passing;
    state.calls = null;
    state.passing = false;
    if (!passed) {
      // Calls that left off matching the last frame's (or found none) are a new picture.
      if (calls.length === 0) return;
      // A frame that nobody sees sets its state but leaves its pixels; the next seen one draws.
      const filled = filledBy(calls), before = state.filled;
      state.filled = filled;
      if (unseen() && onlyFrame(filled, before)) {
        make(context, calls, pixels);
        state.last = null;
        counts.held++;
        return;
      }
      make(context, calls);
    } else {
      state.filled = null;
    }
    counts.drawn++;
    state.last = passed || state.off ? null : calls;
  }

  for (const name of Object.getOwnPropertyNames(gl)) {
    const property = Object.getOwnPropertyDescriptor(gl, name);
    if (name === "constructor" || typeof property.value !== "function" || making.has(name)) {
      continue;
    }
    const made = property.value;
    gl[name] = held.has(name) ? function (...args) {
      const state = stateOf(this);
      if (state.off) return made.apply(this, args);
      if (!state.calls) begin(this, state);
      if (state.passing) return made.apply(this, args);
      if (state.matched >= 0) {
        const last = state.last, at = state.matched;
        if (at < last.length && last[at] === made && sameArguments(args, last[at + 1])) {
          state.matched = at + 2;
          return;
        }
        stopMatching(state);
      }
      const copies = new Array(args.length);
      for (let i = 0; i < args.length; ++i) {
        copies[i] = copy(args[i]);
        if (copies[i] === unknown) {
          release(this, state);
          return made.apply(this, args);
        }
      }
      state.calls.push(made, copies);
    } : function (...args) {
      const state = stateOf(this);
      release(this, state);
      state.last = null;
      const result = made.apply(this, args);
      // An extension's own calls would pass the held ones: the context is then left alone.
      if (name === "getExtension" && result) {
        for (const member in result) if (typeof result[member] === "function") state.off = true;
      }
      return result;
    };
  }
})();
)SCRIPT";

}  // namespace

// The pointer is to constant static storage, so the caller neither frees nor changes it. The text
// has to run once per page and before a canvas asks for its context: a context made earlier lacks
// preserveDrawingBuffer, and a second run throws when it defines `maruneFrames` again. To trace a
// change in it: a frame of three calls fills six entries of `last`. If the next frame differs in
// its third call, `matched` stands at 4, those four entries become `calls`, and the new call takes
// entries 4 and 5. If it repeats all three, `matched` reaches 6 and nothing is drawn.
const char* UnchangedFramesScript() { return kScript; }
