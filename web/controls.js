// The on-screen controls for phones and tablets: the VZ keyboard, laid out as the machine's own,
// with SHIFT and CTRL latching until the next key, and a joystick with fire and arm. Both work by
// pointer events, so touch, pen and mouse alike. page.js hands in what they drive.
"use strict";

window.PelmoControls = (() => {
  // The VZ's rows, by the names the keys carry in data-vz-key.
  const ROWS = [
    ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-"],
    ["Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"],
    ["CTRL", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", ":", "RETURN"],
    ["SHIFT", "Z", "X", "C", "V", "B", "N", "M", ",", "."],
    ["SPACE"],
  ];
  // The browser's key code of the same position, which the page maps to the machine's scan code.
  const CODES = { "-": "Minus", ";": "Semicolon", ":": "Quote", ",": "Comma", ".": "Period",
    RETURN: "Enter", SPACE: "Space", SHIFT: "ShiftLeft", CTRL: "ControlLeft" };
  const codeOf = (name) => CODES[name] || (/^[0-9]$/.test(name) ? `Digit${name}` : `Key${name}`);
  const LATCHING = ["SHIFT", "CTRL"];

  // api: dik(code), key(dik, down), shifted(dik), withCtrl(dik), stick(inputs).
  function buildKeyboard(container, api) {
    const latched = new Set();
    const showLatches = () => {
      for (const name of LATCHING)
        container.querySelector(`[data-vz-key="${name}"]`).classList.toggle("latched", latched.has(name));
    };
    for (const row of ROWS) {
      const line = document.createElement("div");
      line.className = "vz-row";
      for (const name of row) {
        const dik = api.dik(codeOf(name));
        const key = document.createElement("button");
        key.type = "button";
        key.className = "vz-key";
        key.dataset.vzKey = name;
        const above = document.createElement("span");
        above.className = "shifted";
        above.textContent = api.shifted(dik);
        const cap = document.createElement("span");
        cap.className = "cap";
        cap.textContent = name;
        const below = document.createElement("span");
        below.className = "ctrl";
        below.textContent = api.withCtrl(dik);
        key.append(above, cap, below);
        let pressed = null; // the latched keys this press took with it
        key.addEventListener("pointerdown", (event) => {
          event.preventDefault();
          if (LATCHING.includes(name)) {
            if (latched.has(name)) latched.delete(name);
            else latched.add(name);
            showLatches();
            return;
          }
          key.setPointerCapture?.(event.pointerId);
          pressed = [...latched];
          latched.clear();
          showLatches();
          for (const modifier of pressed) api.key(api.dik(codeOf(modifier)), true);
          api.key(dik, true);
          key.classList.add("down");
        });
        const release = () => {
          if (pressed === null) return;
          api.key(dik, false);
          for (const modifier of pressed) api.key(api.dik(codeOf(modifier)), false);
          pressed = null;
          key.classList.remove("down");
        };
        key.addEventListener("pointerup", release);
        key.addEventListener("pointercancel", release);
        key.addEventListener("contextmenu", (event) => event.preventDefault());
        line.appendChild(key);
      }
      container.appendChild(line);
    }
  }

  // A round pad of eight directions and the two buttons; what is held goes to api.stick as JOY_*
  // bits. A finger held on the pad steers by where it is from the pad's centre.
  const JOY = { up: 1, down: 2, left: 4, right: 8, fire: 16, arm: 32 };
  const DEAD = 0.2; // of the pad's radius: the centre holds no direction
  const SLOPE = Math.tan(Math.PI / 8); // past this a diagonal counts both directions
  function directionAt(pad, event) {
    const box = pad.getBoundingClientRect();
    const x = (event.clientX - box.left) / (box.width / 2) - 1;
    const y = (event.clientY - box.top) / (box.height / 2) - 1;
    if (Math.hypot(x, y) < DEAD) return 0;
    const ax = Math.abs(x);
    const ay = Math.abs(y);
    let inputs = 0;
    if (ay > ax * SLOPE) inputs |= y < 0 ? JOY.up : JOY.down;
    if (ax > ay * SLOPE) inputs |= x < 0 ? JOY.left : JOY.right;
    return inputs;
  }
  function buildJoystick(container, api) {
    const held = new Map(); // pointer -> inputs
    const tell = () => api.stick([...held.values()].reduce((all, inputs) => all | inputs, 0));
    const hold = (element, inputsOf) => {
      element.addEventListener("pointerdown", (event) => {
        event.preventDefault();
        element.setPointerCapture?.(event.pointerId);
        held.set(event.pointerId, inputsOf(event));
        element.classList.add("down");
        tell();
      });
      element.addEventListener("pointermove", (event) => {
        if (!held.has(event.pointerId)) return;
        held.set(event.pointerId, inputsOf(event));
        tell();
      });
      const release = (event) => {
        held.delete(event.pointerId);
        element.classList.remove("down");
        tell();
      };
      element.addEventListener("pointerup", release);
      element.addEventListener("pointercancel", release);
      element.addEventListener("contextmenu", (event) => event.preventDefault());
    };
    const pad = document.createElement("div");
    pad.className = "joy-pad";
    pad.dataset.joy = "pad";
    hold(pad, (event) => directionAt(pad, event));
    const buttons = document.createElement("div");
    buttons.className = "joy-buttons";
    for (const name of ["fire", "arm"]) {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "joy";
      button.dataset.joy = name;
      button.textContent = name.toUpperCase();
      hold(button, () => JOY[name]);
      buttons.appendChild(button);
    }
    container.append(pad, buttons);
  }

  return { buildKeyboard, buildJoystick };
})();
