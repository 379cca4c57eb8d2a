// The room panel: programs, global mute and the gain of the panel's outputs, served by korvod.
// Every value shown is what the processor acknowledged; device text only ever goes in through
// textContent.
"use strict";

(function () {
  // Every text of the panel, in both languages. {0} is replaced by a number.
  const TEXTS = {
    en: {
      title: "Room panel",
      programs: "Programs",
      outputs: "Outputs",
      inputs: "Inputs",
      muteAll: "Mute all",
      mute: "Mute",
      off: "OFF",
      forget: "Forget token",
      otherLanguage: "中文",
      tokenLabel: "Panel token",
      tokenHint: "The room's administrator finds it in korvod's panel token file.",
      connect: "Connect",
      tokenEmpty: "Enter the panel token.",
      tokenRefused: "This token was refused. Enter the panel token again.",
      serverLost: "korvod does not answer. Trying again…",
      linkConnected: "Connected",
      linkConnecting: "Connecting…",
      linkReconnecting: "Reconnecting…",
      deviceConnecting: "Processor: connecting…",
      deviceReconnecting: "Processor: reconnecting…",
      deviceDisconnected: "Processor not connected",
      locked: "The panel is locked at the processor: changes are refused.",
      errDevice: "The processor did not confirm the change.",
      errLocked: "The panel is locked at the processor.",
      errForbidden: "This panel may not change that.",
      errNetwork: "korvod does not answer.",
      errOther: "The change was refused (error {0}).",
      recallFailed: "Program {0} was not recalled.",
      programFallback: "Program {0}",
      outputFallback: "Output {0}",
      inputShort: "{0}",
    },
    zh: {
      title: "会议室面板",
      programs: "程序",
      outputs: "输出",
      inputs: "输入",
      muteAll: "全部静音",
      mute: "静音",
      off: "OFF",
      forget: "清除令牌",
      otherLanguage: "English",
      tokenLabel: "面板令牌",
      tokenHint: "管理员可在 korvod 的面板令牌文件中找到它。",
      connect: "连接",
      tokenEmpty: "请输入面板令牌。",
      tokenRefused: "令牌被拒绝，请重新输入面板令牌。",
      serverLost: "korvod 无响应，正在重试……",
      linkConnected: "已连接",
      linkConnecting: "正在连接……",
      linkReconnecting: "正在重新连接……",
      deviceConnecting: "处理器：正在连接……",
      deviceReconnecting: "处理器：正在重新连接……",
      deviceDisconnected: "处理器未连接",
      locked: "处理器面板已锁定，无法更改。",
      errDevice: "处理器未确认此更改。",
      errLocked: "处理器面板已锁定。",
      errForbidden: "此面板无权更改该项。",
      errNetwork: "korvod 无响应。",
      errOther: "更改被拒绝（错误 {0}）。",
      recallFailed: "程序 {0} 未能调用。",
      programFallback: "程序 {0}",
      outputFallback: "输出 {0}",
      inputShort: "{0}",
    },
  };

  const PROGRAMS = 12;
  const CHANNELS = 16;
  const STORE_TOKEN = "korvo.panel.token";
  const STORE_LANGUAGE = "korvo.panel.language";
  const SEND_INTERVAL_MS = 250; // a dragged slider sends at most four values a second
  const METER_FLOOR_DB = -60;
  const METER_TOP_DB = 0;
  const TOAST_MS = 5000;
  const STATUS_POLL_MS = 10000;

  const $ = (id) => document.getElementById(id);

  const state = {
    token: "",
    language: "en",
    languageChosen: false,
    outputs: [],
    // Gain in dB: min is the lowest number; with off, one step below it is OFF.
    gain: { min: -35, max: 12, step: 1, off: true },
    held: Object.create(null), // key -> value as the device holds it (shown form)
    program: 0,
    programName: "",
    locked: false,
    deviceLink: "connecting",
    socket: null,
    socketUp: false,
    socketEverUp: false,
    retryMs: 500,
    retryTimer: 0,
    statusTimer: 0,
    generation: 0, // bumped when the token changes: answers for an old token are ignored
    recallPending: 0,
    mutePending: false,
    strips: new Map(), // output number -> strip controls
    meters: null,
    meterFrame: 0,
  };

  // ---- texts and language ----------------------------------------------------------------

  function t(id, number) {
    const table = TEXTS[state.language] || TEXTS.en;
    const text = Object.prototype.hasOwnProperty.call(table, id) ? table[id] : TEXTS.en[id];
    return number === undefined ? text : text.replace("{0}", String(number));
  }

  function safeStorage(action) {
    try {
      return action(window.localStorage);
    } catch (e) {
      return null; // storage refused (private mode): the panel still works for this visit
    }
  }

  function applyLanguage() {
    document.documentElement.lang = state.language === "zh" ? "zh-CN" : "en";
    document.title = t("title");
    for (const element of document.querySelectorAll("[data-text]")) {
      element.textContent = t(element.dataset.text);
    }
    for (const id of ["lang", "login-lang"]) {
      $(id).textContent = t("otherLanguage");
      $(id).lang = state.language === "zh" ? "en" : "zh-CN";
    }
    renderAll();
  }

  function switchLanguage() {
    state.language = state.language === "zh" ? "en" : "zh";
    state.languageChosen = true;
    safeStorage((s) => s.setItem(STORE_LANGUAGE, state.language));
    applyLanguage();
  }

  // ---- messages ----------------------------------------------------------------------------

  let toastTimer = 0;
  function showMessage(text) {
    const toast = $("toast");
    toast.textContent = text;
    toast.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => { toast.hidden = true; }, TOAST_MS);
  }

  function failureText(error) {
    switch (error.status) {
      case 502: return t("errDevice") + (error.detail ? " (" + error.detail + ")" : "");
      case 423: return t("errLocked");
      case 403: return t("errForbidden");
      case 0: return t("errNetwork");
      default: return t("errOther", error.status);
    }
  }

  // ---- HTTP --------------------------------------------------------------------------------

  class ApiError extends Error {
    constructor(status, detail) {
      super("HTTP " + status);
      this.status = status;
      this.detail = typeof detail === "string" ? detail.slice(0, 200) : "";
    }
  }

  async function api(method, path, body) {
    const generation = state.generation;
    const init = { method, cache: "no-store", headers: { Authorization: "Bearer " + state.token } };
    if (body !== undefined) {
      init.headers["Content-Type"] = "application/json";
      init.body = JSON.stringify(body);
    }
    let response;
    try {
      response = await fetch(path, init);
    } catch (e) {
      throw new ApiError(0, "");
    }
    let data = null;
    try {
      data = await response.json();
    } catch (e) {
      data = null;
    }
    if (generation !== state.generation) {
      throw new ApiError(-1, ""); // the token changed meanwhile
    }
    if (response.status === 401) {
      askForToken(t("tokenRefused"));
      throw new ApiError(401, "");
    }
    if (!response.ok) {
      throw new ApiError(response.status, data && data.error);
    }
    return data && typeof data === "object" ? data : {};
  }

  function readableKeys() {
    const keys = ["system.mute", "system.lock", "system.language"];
    for (let n = 1; n <= PROGRAMS; n++) {
      keys.push("system.program." + n + ".name", "system.wall." + n + ".icon");
    }
    for (const p of state.outputs) {
      keys.push("output." + p + ".name", "output." + p + ".gain", "output." + p + ".on");
    }
    return keys;
  }

  async function loadValues() {
    const data = await api("GET", "/api/v1/values?keys=" + encodeURIComponent(readableKeys().join(",")));
    takeValues(data);
  }

  function takeValues(values) {
    if (!values || typeof values !== "object") {
      return;
    }
    let touched = false;
    for (const [key, value] of Object.entries(values)) {
      if (typeof value === "string" || typeof value === "number") {
        state.held[key] = String(value);
        touched = true;
      }
    }
    if (touched) {
      followDeviceLanguage(state.held["system.language"]);
      renderAll();
    }
  }

  // Until the operator picks one, the panel speaks the processor's language.
  function followDeviceLanguage(language) {
    if (!state.languageChosen && (language === "zh" || language === "en") &&
        language !== state.language) {
      state.language = language;
      applyLanguage();
    }
  }

  function takeStatus(status) {
    if (typeof status.link === "string") {
      state.deviceLink = status.link;
    }
    const program = status.program || {};
    const number = Number(program.number);
    state.program = Number.isInteger(number) && number >= 0 && number <= PROGRAMS ? number : 0;
    state.programName = typeof program.name === "string" ? program.name : "";
    state.locked = status.panel_locked === true;
    followDeviceLanguage(state.held["system.language"] || status.language);
    renderAll();
  }

  async function loadStatus() {
    takeStatus(await api("GET", "/api/v1/status"));
  }

  let statusSoon = 0;
  function refreshStatusSoon() {
    clearTimeout(statusSoon);
    statusSoon = setTimeout(() => { loadStatus().catch(() => {}); }, 300);
  }

  function takePanel(panel) {
    const outputs = Array.isArray(panel.outputs) ? panel.outputs : [];
    state.outputs = [...new Set(outputs.filter((p) => Number.isInteger(p) && p >= 1 && p <= CHANNELS))];
    const gain = panel.gain || {};
    const min = Number(gain.min), max = Number(gain.max), step = Number(gain.step);
    if (Number.isFinite(min) && Number.isFinite(max) && Number.isFinite(step) && step > 0 &&
        min < max && (max - min) / step <= 10000) {
      state.gain = { min, max, step, off: gain.off === true };
    }
  }

  // ---- start, token and reconnect ----------------------------------------------------------

  function askForToken(message) {
    state.generation++;
    state.token = "";
    safeStorage((s) => s.removeItem(STORE_TOKEN));
    closeSocket();
    document.body.dataset.ready = "";
    $("login").hidden = false;
    $("main").setAttribute("aria-hidden", "true");
    const error = $("login-error");
    error.textContent = message || "";
    error.hidden = !message;
    $("token").value = "";
    $("token").focus();
  }

  async function start() {
    $("login").hidden = true;
    $("main").removeAttribute("aria-hidden");
    const generation = state.generation;
    try {
      const [status, panel] = await Promise.all([api("GET", "/api/v1/status"),
        api("GET", "/api/v1/panel")]);
      safeStorage((s) => s.setItem(STORE_TOKEN, state.token));
      takePanel(panel);
      buildOutputs();
      takeStatus(status);
      await loadValues();
      document.body.dataset.ready = "1";
      openSocket();
    } catch (error) {
      if (error.status === 401 || error.status === -1 || generation !== state.generation) {
        return;
      }
      showMessage(error.status === 0 ? t("serverLost") : failureText(error));
      setTimeout(() => { if (generation === state.generation) start(); }, 3000);
    }
  }

  function submitToken(event) {
    event.preventDefault();
    const token = $("token").value.trim();
    if (!token) {
      $("login-error").textContent = t("tokenEmpty");
      $("login-error").hidden = false;
      return;
    }
    state.generation++;
    state.token = token;
    start();
  }

  function closeSocket() {
    clearTimeout(state.retryTimer);
    if (state.socket) {
      const socket = state.socket;
      state.socket = null;
      socket.onclose = null;
      socket.close();
    }
    state.socketUp = false;
    renderLink();
  }

  function openSocket() {
    closeSocket();
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    const socket = new WebSocket(scheme + location.host + "/api/v1/events");
    const generation = state.generation;
    state.socket = socket;
    socket.onopen = () => socket.send(JSON.stringify({ token: state.token }));
    socket.onmessage = (event) => {
      if (generation === state.generation) {
        takeEvent(event.data);
      }
    };
    socket.onclose = (event) => {
      if (state.socket !== socket) {
        return;
      }
      state.socket = null;
      state.socketUp = false;
      if (event.code === 4401) {
        askForToken(t("tokenRefused"));
        return;
      }
      renderLink();
      const wait = state.retryMs * (0.8 + Math.random() * 0.4);
      state.retryMs = Math.min(state.retryMs * 2, 8000);
      state.retryTimer = setTimeout(openSocket, wait);
    };
  }

  function takeEvent(text) {
    let message;
    try {
      message = JSON.parse(text);
    } catch (e) {
      return;
    }
    if (!message || typeof message !== "object") {
      return;
    }
    switch (message.type) {
      case "hello":
        state.socketUp = true;
        state.socketEverUp = true;
        state.retryMs = 500;
        renderLink();
        // Anything that changed while the socket was down.
        loadStatus().then(loadValues).catch(() => {});
        break;
      case "values":
        takeValues(message.values);
        refreshStatusSoon(); // a program recalled elsewhere changes the current program
        break;
      case "meters":
        takeMeters(message);
        break;
      case "link":
        if (typeof message.state === "string") {
          const was = state.deviceLink;
          state.deviceLink = message.state;
          renderAll();
          if (message.state === "connected" && was !== "connected") {
            loadStatus().then(loadValues).catch(() => {});
          }
        }
        break;
      case "program": {
        const number = Number(message.number);
        if (Number.isInteger(number) && number >= 0 && number <= PROGRAMS) {
          state.program = number;
          state.programName = typeof message.name === "string" ? message.name : "";
          renderPrograms();
        }
        break;
      }
      default:
        break;
    }
  }

  // ---- programs ----------------------------------------------------------------------------

  function canChange() {
    return !state.locked && state.deviceLink === "connected" && state.token !== "";
  }

  function buildPrograms() {
    const grid = $("program-grid");
    for (let n = 1; n <= PROGRAMS; n++) {
      const button = document.createElement("button");
      button.type = "button";
      button.id = "program-" + n;
      button.className = "program";
      button.dataset.program = String(n);
      const number = document.createElement("span");
      number.className = "number";
      number.textContent = String(n);
      const picture = document.createElement("span");
      picture.className = "picture";
      const name = document.createElement("span");
      name.className = "name";
      button.append(number, picture, name);
      button.addEventListener("click", () => recall(n));
      grid.appendChild(button);
    }
  }

  function programName(n) {
    const name = state.held["system.program." + n + ".name"];
    return typeof name === "string" && name.trim() ? name.trim() : t("programFallback", n);
  }

  function renderPrograms() {
    for (let n = 1; n <= PROGRAMS; n++) {
      const button = $("program-" + n);
      const icon = state.held["system.wall." + n + ".icon"] || "";
      const picture = button.querySelector(".picture");
      if (picture.dataset.icon !== icon) {
        picture.dataset.icon = icon;
        picture.replaceChildren(window.KorvoIcons.picture(icon));
      }
      button.querySelector(".name").textContent = programName(n);
      button.setAttribute("aria-label", n + " " + programName(n));
      const lit = state.program === n;
      button.classList.toggle("lit", lit);
      button.setAttribute("aria-pressed", lit ? "true" : "false");
      button.classList.toggle("pending", state.recallPending === n);
      button.disabled = !canChange() || (state.recallPending !== 0 && state.recallPending !== n);
    }
    const name = state.program > 0 ? programName(state.program) : state.programName.trim();
    $("program-now").textContent = state.program > 0 ? state.program + " · " + name : name;
  }

  async function recall(n) {
    if (state.recallPending || !canChange()) {
      return;
    }
    state.recallPending = n;
    renderPrograms();
    try {
      const answer = await api("POST", "/api/v1/programs/" + n + "/recall");
      state.program = n;
      if (typeof answer.name === "string") {
        state.programName = answer.name;
      }
    } catch (error) {
      if (error.status !== 401 && error.status !== -1) {
        showMessage(t("recallFailed", n) + " " + failureText(error));
      }
    } finally {
      state.recallPending = 0;
      renderPrograms();
    }
    loadStatus().then(loadValues).catch(() => {});
  }

  // ---- global mute -------------------------------------------------------------------------

  function allMuted() {
    return state.held["system.mute"] === "ON"; // ON: every output muted
  }

  function renderMuteAll() {
    const button = $("mute-all");
    const muted = allMuted();
    button.classList.toggle("lit", muted);
    button.classList.toggle("pending", state.mutePending);
    button.setAttribute("aria-pressed", muted ? "true" : "false");
    button.disabled = !canChange() || state.mutePending;
    $("mute-all-icon").replaceChildren(window.KorvoIcons.glyph(muted ? "MUTED" : "SOUND"));
  }

  async function toggleMuteAll() {
    if (state.mutePending || !canChange()) {
      return;
    }
    state.mutePending = true;
    renderMuteAll();
    await put({ "system.mute": allMuted() ? "OFF" : "ON" });
    state.mutePending = false;
    renderMuteAll();
  }

  // One change to the device: true once it acknowledged. On failure the message shows and the
  // values are read again, so every control returns to what the device holds.
  async function put(values) {
    try {
      await api("PUT", "/api/v1/values", values);
      for (const [key, value] of Object.entries(values)) {
        state.held[key] = String(value);
      }
      return true;
    } catch (error) {
      if (error.status !== 401 && error.status !== -1) {
        showMessage(failureText(error));
        if (error.status === 423) {
          state.locked = true; // the banner shows at once; the status read confirms it
          renderAll();
          loadStatus().catch(() => {});
        }
        loadValues().catch(() => {});
      }
      return false;
    }
  }

  // ---- outputs -----------------------------------------------------------------------------

  // The slider's lowest position: OFF when the gain has one, else the lowest number.
  function sliderMin() {
    return state.gain.off ? state.gain.min - state.gain.step : state.gain.min;
  }

  function isOff(value) {
    return state.gain.off && value < state.gain.min;
  }

  function gainOf(shown) {
    const { min, max, off } = state.gain;
    if (shown === "OFF") {
      return off ? sliderMin() : null;
    }
    const value = parseFloat(shown);
    return Number.isFinite(value) ? Math.min(max, Math.max(min, value)) : null;
  }

  function decimals() {
    return Number.isInteger(state.gain.step) ? 0 : 1;
  }

  function gainToSend(value) {
    if (isOff(value)) {
      return "OFF";
    }
    return (Object.is(value, -0) ? 0 : value).toFixed(decimals());
  }

  function gainText(value) {
    if (value === null) {
      return "–";
    }
    if (isOff(value)) {
      return t("off");
    }
    const text = value.toFixed(decimals());
    return (value > 0 ? "+" : "") + (text === "-0" ? "0" : text) + " dB";
  }

  function buildOutputs() {
    const list = $("output-list");
    list.replaceChildren();
    state.strips.clear();
    for (const p of state.outputs) {
      const strip = makeStrip(p);
      state.strips.set(p, strip);
      list.appendChild(strip.root);
    }
  }

  function makeStrip(p) {
    const root = document.createElement("div");
    root.className = "strip";
    root.id = "strip-" + p;
    const head = document.createElement("div");
    head.className = "strip-head";
    const name = document.createElement("span");
    name.className = "strip-name";
    const readout = document.createElement("span");
    readout.className = "readout";
    readout.id = "gain-text-" + p;
    const mute = document.createElement("button");
    mute.type = "button";
    mute.className = "mute";
    mute.id = "mute-" + p;
    const muteLabel = document.createElement("span");
    mute.append(document.createElement("span"), muteLabel);
    mute.firstChild.className = "glyph";
    head.append(name, readout, mute);

    const slider = document.createElement("input");
    slider.type = "range";
    slider.id = "gain-" + p;
    slider.className = "fader";
    const meter = makeMeter("meter-out-" + p, "meter horizontal");
    root.append(head, slider, meter);

    const strip = { p, key: "output." + p + ".gain", onKey: "output." + p + ".on", root, name,
      readout, mute, muteLabel, slider, meter, dragging: false, inFlight: false, wanted: null,
      sent: null, lastSentAt: 0, timer: 0, mutePending: false };
    slider.addEventListener("input", () => {
      strip.dragging = true;
      takeSlider(strip);
    });
    slider.addEventListener("change", () => {
      strip.dragging = false;
      takeSlider(strip);
    });
    for (const type of ["pointerup", "pointercancel", "blur"]) {
      slider.addEventListener(type, () => {
        if (strip.dragging) {
          strip.dragging = false;
          takeSlider(strip);
        }
      });
    }
    mute.addEventListener("click", () => toggleOutput(strip));
    return strip;
  }

  function takeSlider(strip) {
    strip.wanted = Number(strip.slider.value);
    strip.readout.textContent = gainText(strip.wanted);
    strip.root.classList.add("pending");
    sendGain(strip);
  }

  // Sends the slider's newest value: one PUT at a time, at most one per SEND_INTERVAL_MS;
  // the value at release always goes out once the PUT before it is answered.
  function sendGain(strip) {
    if (strip.inFlight || strip.timer) {
      return;
    }
    // Nothing new: the value went already, or (after the strip settled) the device holds it.
    const held = strip.sent === null ? gainOf(state.held[strip.key]) : strip.sent;
    if (strip.wanted === null || strip.wanted === held) {
      settleStrip(strip);
      return;
    }
    const wait = strip.lastSentAt + SEND_INTERVAL_MS - performance.now();
    if (wait > 0) {
      strip.timer = setTimeout(() => {
        strip.timer = 0;
        sendGain(strip);
      }, wait);
      return;
    }
    const value = strip.wanted;
    strip.inFlight = true;
    strip.sent = value;
    strip.lastSentAt = performance.now();
    put({ [strip.key]: gainToSend(value) }).then((ok) => {
      strip.inFlight = false;
      if (!ok) {
        strip.wanted = null; // the device's value shows again; a new move starts over
        strip.sent = null;
      }
      sendGain(strip);
    });
  }

  function stripBusy(strip) {
    return strip.dragging || strip.inFlight || strip.timer !== 0;
  }

  function settleStrip(strip) {
    if (!stripBusy(strip)) {
      strip.wanted = null;
      strip.sent = null;
      renderStrip(strip);
    }
  }

  async function toggleOutput(strip) {
    if (strip.mutePending || !canChange()) {
      return;
    }
    strip.mutePending = true;
    renderStrip(strip);
    const on = state.held[strip.onKey] === "ON";
    await put({ [strip.onKey]: on ? "OFF" : "ON" });
    strip.mutePending = false;
    renderStrip(strip);
  }

  function renderStrip(strip) {
    const { max, step } = state.gain;
    const name = state.held["output." + strip.p + ".name"];
    strip.name.textContent = typeof name === "string" && name.trim() ? name.trim()
      : t("outputFallback", strip.p);
    strip.slider.min = String(sliderMin());
    strip.slider.max = String(max);
    strip.slider.step = String(step);
    strip.slider.setAttribute("aria-label", strip.name.textContent);
    const busy = stripBusy(strip);
    if (!busy) {
      const held = gainOf(state.held[strip.key]);
      if (held !== null) {
        strip.slider.value = String(held);
      }
      strip.readout.textContent = gainText(held);
      strip.root.classList.remove("pending");
    }
    strip.slider.disabled = !canChange() && !busy;
    const sounding = state.held[strip.onKey] !== "OFF";
    strip.mute.classList.toggle("lit", !sounding);
    strip.mute.classList.toggle("pending", strip.mutePending);
    strip.mute.setAttribute("aria-pressed", sounding ? "false" : "true");
    strip.mute.disabled = !canChange() || strip.mutePending;
    strip.muteLabel.textContent = t("mute");
    strip.mute.firstChild.replaceChildren(window.KorvoIcons.glyph(sounding ? "SOUND" : "MUTED"));
    strip.root.classList.toggle("muted", !sounding || allMuted());
  }

  // ---- meters ------------------------------------------------------------------------------

  function makeMeter(id, className) {
    const meter = document.createElement("div");
    meter.className = className;
    meter.id = id;
    const fill = document.createElement("div");
    fill.className = "fill";
    meter.appendChild(fill);
    return meter;
  }

  function buildInputMeters() {
    const row = $("input-meters");
    for (let i = 1; i <= CHANNELS; i++) {
      const cell = document.createElement("div");
      cell.className = "input-meter";
      cell.appendChild(makeMeter("meter-in-" + i, "meter vertical"));
      const label = document.createElement("span");
      label.textContent = String(i);
      cell.appendChild(label);
      row.appendChild(cell);
    }
  }

  function levels(list) {
    if (!Array.isArray(list) || list.length !== CHANNELS) {
      return null;
    }
    return list.map((db) => (typeof db === "number" && Number.isFinite(db) ? db : METER_FLOOR_DB));
  }

  function takeMeters(message) {
    const inputs = levels(message.inputs);
    const outputs = levels(message.outputs);
    if (!inputs || !outputs) {
      return;
    }
    state.meters = { inputs, outputs };
    if (!state.meterFrame) {
      state.meterFrame = requestAnimationFrame(paintMeters);
    }
  }

  function meterFraction(db) {
    const span = METER_TOP_DB - METER_FLOOR_DB;
    return Math.min(1, Math.max(0, (db - METER_FLOOR_DB) / span));
  }

  function paintMeter(id, db) {
    const meter = $(id);
    if (!meter) {
      return;
    }
    const fraction = meterFraction(db);
    meter.style.setProperty("--level", fraction.toFixed(3));
  }

  function paintMeters() {
    state.meterFrame = 0;
    const live = state.deviceLink === "connected" && state.socketUp && state.meters;
    for (let i = 1; i <= CHANNELS; i++) {
      paintMeter("meter-in-" + i, live ? state.meters.inputs[i - 1] : METER_FLOOR_DB);
    }
    for (const p of state.outputs) {
      paintMeter("meter-out-" + p, live ? state.meters.outputs[p - 1] : METER_FLOOR_DB);
    }
  }

  // ---- whole page --------------------------------------------------------------------------

  function renderLink() {
    const link = $("link");
    let text;
    let kind;
    if (!state.socketUp) {
      text = state.socketEverUp ? t("linkReconnecting") : t("linkConnecting");
      kind = state.socketEverUp ? "reconnecting" : "connecting";
    } else if (state.deviceLink === "connected") {
      text = t("linkConnected");
      kind = "connected";
    } else if (state.deviceLink === "reconnecting" || state.deviceLink === "connecting") {
      text = t(state.deviceLink === "connecting" ? "deviceConnecting" : "deviceReconnecting");
      kind = "reconnecting";
    } else {
      text = t("deviceDisconnected");
      kind = "disconnected";
    }
    link.dataset.state = kind;
    $("link-text").textContent = text;
    if (!state.meterFrame) {
      state.meterFrame = requestAnimationFrame(paintMeters);
    }
  }

  function renderAll() {
    renderLink();
    renderPrograms();
    renderMuteAll();
    for (const strip of state.strips.values()) {
      renderStrip(strip);
    }
    const banner = $("banner");
    banner.textContent = state.locked ? t("locked") : "";
    banner.hidden = !state.locked;
    document.body.classList.toggle("locked", state.locked);
  }

  function init() {
    const storedLanguage = safeStorage((s) => s.getItem(STORE_LANGUAGE));
    if (storedLanguage === "zh" || storedLanguage === "en") {
      state.language = storedLanguage;
      state.languageChosen = true;
    } else {
      state.language = (navigator.language || "").toLowerCase().startsWith("zh") ? "zh" : "en";
    }
    buildPrograms();
    buildInputMeters();
    $("mute-all").addEventListener("click", toggleMuteAll);
    $("lang").addEventListener("click", switchLanguage);
    $("login-lang").addEventListener("click", switchLanguage);
    $("forget").addEventListener("click", () => askForToken(""));
    $("login-form").addEventListener("submit", submitToken);
    applyLanguage();
    state.statusTimer = setInterval(() => {
      if (state.token) {
        loadStatus().catch(() => {});
      }
    }, STATUS_POLL_MS);
    state.token = safeStorage((s) => s.getItem(STORE_TOKEN)) || "";
    if (state.token) {
      start();
    } else {
      askForToken("");
    }
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", init);
  } else {
    init();
  }
})();
