// The page's side of the web backend: the canvas, Web Audio, keys (from the
// keyboard or the page's touch controls through kelmoro.key), and the run's
// state for the page and its tests, all in window.kelmoro.
mergeInto(LibraryManager.library, {
  $KelWeb: {
    audio: null,
    gain: null,  // the player's level
    duck: null,  // the tunes under the voice
    sources: [],
    keyBuffer: 0,
    picture: null,
    pictureContext: null,

    // Browsers allow sound only after a gesture: the first key or tap starts
    // it, and one that came too early (a touch's start) is resumed. Firefox
    // runs the sound only once resume() is through, some time after the key:
    // meanwhile the sound's clock stands at its start and tunes wait there.
    starting: false,
    resumeAudio: function () {
      KelWeb.starting = true;
      var done = function () {
        KelWeb.starting = false;
      };
      KelWeb.audio.resume().then(done, done);
    },
    startAudio: function () {
      var k = window.kelmoro;
      if (KelWeb.audio) {
        if (KelWeb.audio.state === 'suspended') KelWeb.resumeAudio();
        return;
      }
      if (Number(k.options.fast || 1) !== 1) return;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        KelWeb.audio = new Context({sampleRate: 48000, latencyHint: 'interactive'});
      } catch (e) {
        KelWeb.audio = new Context();
      }
      KelWeb.gain = KelWeb.audio.createGain();
      KelWeb.gain.gain.value = KelWeb.level();
      KelWeb.duck = KelWeb.audio.createGain();
      KelWeb.duck.gain.value = KelWeb.heard ? KelWeb.musicUnderVoice : 1;
      KelWeb.gain.connect(KelWeb.duck);
      KelWeb.duck.connect(KelWeb.audio.destination);
      KelWeb.resumeAudio();
      k.audio = KelWeb.audio;
      k.gain = KelWeb.gain;
      k.duck = KelWeb.duck;
    },

    // While the browser speaks, the tunes step back to this much of their
    // level, so that the voice is a little louder than the music; the
    // window's figures (kelweb_voice_mix). Only the gain moves: the tunes
    // start when they would.
    musicUnderVoice: 1,
    duckDown: 0,  // seconds to step back
    duckHold: 0,  // to wait after the voice, for the next box's
    duckUp: 0,    // and to come back
    utterance: null,  // the one asked for last, until it ends
    heard: false,     // an utterance is being spoken

    hearing: function (on) {
      if (KelWeb.heard === on) return;
      KelWeb.heard = on;
      var d = KelWeb.duck;
      if (!d) return;
      var t = KelWeb.audio.currentTime;
      d.gain.cancelScheduledValues(t);
      d.gain.setValueAtTime(d.gain.value, t);
      if (on) {
        d.gain.linearRampToValueAtTime(KelWeb.musicUnderVoice, t + KelWeb.duckDown);
      } else {
        d.gain.setValueAtTime(d.gain.value, t + KelWeb.duckHold);
        d.gain.linearRampToValueAtTime(1, t + KelWeb.duckHold + KelWeb.duckUp);
      }
    },

    // Pitch and rate for each speaker (Voice in frame/speech.h): one German
    // voice of the browser's, varied.
    shapes: [[1.4, 0.95], [0.5, 0.85], [0.9, 0.95], [1.25, 1.0], [0.6, 0.85], [0.8, 0.9],
             [1.1, 1.05], [1.0, 0.9], [1.0, 1.0]],

    germanVoice: function () {
      var s = window.speechSynthesis;
      if (!s) return null;
      var voices = s.getVoices().filter(function (v) {
        return (v.lang || '').toLowerCase().indexOf('de') === 0;
      });
      var exact = voices.filter(function (v) { return v.lang.toLowerCase() === 'de-de'; });
      return exact[0] || voices[0] || null;
    },

    // The gain for the player's level: cubic, as the window's.
    level: function () {
      var k = window.kelmoro;
      var v = Math.max(0, Math.min(100, k.volume === undefined ? 100 : k.volume)) / 100;
      return k.muted ? 0 : v * v * v;
    },

    modifiers: function (e) {
      return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
             (e.metaKey ? 8 : 0) |
             (e.getModifierState && e.getModifierState('AltGraph') ? 16 : 0);
    },
  },

  kelweb_install__deps: ['$KelWeb', 'kelweb_keydown', 'kelweb_keyup', 'kelweb_blur',
                         'kelweb_toggle_mute', 'kelweb_click', 'kelweb_point', 'malloc'],
  kelweb_install: function () {
    var k = window.kelmoro;
    KelWeb.keyBuffer = _malloc(64);
    // The mute button: the game's own mute, as Ctrl+F10.
    k.toggleMute = function () {
      _kelweb_toggle_mute();
    };
    k.startSound = KelWeb.startAudio;
    // A key by its DOM name, as from the keyboard; true when the game takes it.
    // `repeat`: the key is held down.
    k.key = function (name, modifiers, repeat) {
      if (k.state === 'over' || k.failed) return false;
      KelWeb.startAudio();
      stringToUTF8(name || '', KelWeb.keyBuffer, 64);
      return _kelweb_keydown(KelWeb.keyBuffer, modifiers || 0, repeat ? 1 : 0) !== 0;
    };
    // A key let go, by its DOM name (the pad's hold-to-hurry).
    k.keyUp = function (name) {
      stringToUTF8(name || '', KelWeb.keyBuffer, 64);
      _kelweb_keyup(KelWeb.keyBuffer);
    };
    // A tap or a click at a pixel of the canvas (its own pixels, not the
    // page's), and the mouse over one (x < 0: off the picture).
    k.tap = function (x, y) {
      if (k.state === 'over' || k.failed) return;
      KelWeb.startAudio();
      _kelweb_click(x | 0, y | 0);
    };
    k.point = function (x, y) {
      if (k.state === 'over' || k.failed) return;
      _kelweb_point(x | 0, y | 0);
    };
    window.addEventListener('keydown', function (e) {
      if (e.isComposing) return;
      // Keys the game or the page takes are not the browser's (F5, F8,
      // Backspace, Tab...).
      if (k.key(e.key, KelWeb.modifiers(e), e.repeat)) e.preventDefault();
    }, true);
    window.addEventListener('keyup', function (e) {
      stringToUTF8(e.key || '', KelWeb.keyBuffer, 64);
      _kelweb_keyup(KelWeb.keyBuffer);
    }, true);
    window.addEventListener('blur', function () {
      _kelweb_blur();
    });
  },

  // The player's level, from the game.
  kelweb_sound__deps: ['$KelWeb'],
  kelweb_sound: function (volume, mute) {
    var k = window.kelmoro;
    k.volume = volume;
    k.muted = !!mute;
    if (KelWeb.gain) KelWeb.gain.gain.value = KelWeb.level();
    if (k.onSound) k.onSound();
  },

  // The player's pause holds the sound and the voice where they are.
  kelweb_audio_hold__deps: ['$KelWeb'],
  kelweb_audio_hold: function (held) {
    window.kelmoro.paused = !!held;
    var s = window.speechSynthesis;
    if (s) {
      if (held) s.pause();
      else s.resume();
    }
    var a = KelWeb.audio;
    if (!a) return;
    if (held) a.suspend();
    else a.resume();
  },

  kelweb_option__deps: ['$KelWeb'],
  kelweb_option: function (name) {
    var v = Number(window.kelmoro.options[UTF8ToString(name)]);
    return isFinite(v) ? v : 0;
  },

  // The picture at its own size into kelmoro.source (what the game drew,
  // and where a tap lands); the page scales it onto the canvas.
  kelweb_picture__deps: ['$KelWeb'],
  kelweb_picture: function (rgba, width, height, border) {
    var k = window.kelmoro;
    var canvas = k.source;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      KelWeb.pictureContext = null;
    }
    if (!KelWeb.pictureContext) {
      KelWeb.pictureContext = canvas.getContext('2d', {alpha: false});
      KelWeb.picture = KelWeb.pictureContext.createImageData(width, height);
    }
    KelWeb.picture.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    KelWeb.pictureContext.putImageData(KelWeb.picture, 0, 0);
    k.border = '#' + (0x1000000 + border).toString(16).slice(1);
    if (k.onPicture) k.onPicture();
    if (!k.firstPicture) k.firstPicture = performance.now();
    k.pictures++;
  },

  // What the picture takes (a menu's words, a choice's digits, any key, a
  // line), for the page's pad.
  kelweb_hits: function (json) {
    var k = window.kelmoro;
    k.hits = JSON.parse(UTF8ToString(json));
    if (k.onHits) k.onHits();
  },

  kelweb_cursor: function (hand) {
    window.kelmoro.canvas.style.cursor = hand ? 'pointer' : '';
  },

  kelweb_touch: function () {
    return document.body.classList.contains('touch') ? 1 : 0;
  },

  kelweb_fullscreen: function () {
    var k = window.kelmoro;
    if (k.toggleFullscreen) k.toggleFullscreen();
  },

  kelweb_new_game: function () {
    var k = window.kelmoro;
    if (k.newGame) k.newGame();
  },

  kelweb_kept_games: function () {
    var k = window.kelmoro;
    if (k.keptGames) k.keptGames();
  },

  kelweb_state: function (state, keysTaken, recorded) {
    var k = window.kelmoro;
    k.state = ['busy', 'key', 'line', 'typing', 'poll', 'over'][state];
    k.keys = keysTaken;
    k.recorded = recorded;
    if (k.state === 'over' && k.onOver) k.onOver();
  },

  kelweb_restart_asked: function () {
    var k = window.kelmoro;
    if (!k.restartAsked) return 0;
    k.restartAsked = false;
    return 1;
  },

  kelweb_trace: function (line) {
    window.kelmoro.trace.push(UTF8ToString(line));
  },

  // A kept game that changed is replayed again from its start: its trace too.
  kelweb_trace_restart: function () {
    window.kelmoro.trace.length = 0;
  },

  // The kept games in local storage: "autosave", "prev" and "finished".
  kelweb_save_get__deps: ['malloc'],
  kelweb_save_get: function (slot) {
    var text = null;
    try {
      text = window.localStorage.getItem('kelmoro.' + UTF8ToString(slot));
    } catch (e) {
    }
    if (!text) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
  },

  kelweb_save_put: function (slot, text) {
    try {
      window.localStorage.setItem('kelmoro.' + UTF8ToString(slot), UTF8ToString(text));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // 0 when the store is full or shut: then nothing has moved.
  kelweb_save_move: function (from, to) {
    try {
      var s = window.localStorage;
      var text = s.getItem('kelmoro.' + UTF8ToString(from));
      if (text === null) return 1;
      s.setItem('kelmoro.' + UTF8ToString(to), text);
      s.removeItem('kelmoro.' + UTF8ToString(from));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  kelweb_save_remove: function (slot) {
    try {
      window.localStorage.removeItem('kelmoro.' + UTF8ToString(slot));
    } catch (e) {
    }
  },

  // "Neues Spiel" on the page: asked once, for the next start.
  kelweb_new_asked: function () {
    try {
      if (window.sessionStorage.getItem('kelmoro.newGame') === null) return 0;
      window.sessionStorage.removeItem('kelmoro.newGame');
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // One tab per kept game: a Web Lock held for as long as the page lives.
  // kelweb_lock_state: 0 still asking, 1 this tab holds it, 2 another tab
  // does.
  kelweb_lock_take__deps: ['$KelWeb'],
  kelweb_lock_take: function (slot) {
    var name = 'kelmoro.' + UTF8ToString(slot);
    var held = KelWeb.locks || (KelWeb.locks = {});
    if (held[name] === 1) return;
    if (!navigator.locks) {
      held[name] = 1;  // a browser without Web Locks: one tab as before
      return;
    }
    held[name] = 0;
    navigator.locks.request(name, {ifAvailable: true}, function (lock) {
      if (!lock) {
        held[name] = 2;
        return undefined;
      }
      held[name] = 1;
      return new Promise(function () {});
    }).catch(function () {
      held[name] = 1;
    });
  },

  kelweb_lock_state__deps: ['$KelWeb'],
  kelweb_lock_state: function (slot) {
    var v = (KelWeb.locks || {})['kelmoro.' + UTF8ToString(slot)];
    return v === undefined ? 0 : v;
  },

  // The kept games other tabs play, looked up once: 0 while asking, 1 done.
  kelweb_locks_look__deps: ['$KelWeb'],
  kelweb_locks_look: function () {
    KelWeb.elsewhere = null;
    if (!navigator.locks || !navigator.locks.query) {
      KelWeb.elsewhere = {};
      return;
    }
    navigator.locks.query().then(function (all) {
      var mine = KelWeb.locks || {}, found = {};
      (all.held || []).forEach(function (l) {
        if (mine[l.name] !== 1) found[l.name] = true;
      });
      KelWeb.elsewhere = found;
    }, function () {
      KelWeb.elsewhere = {};
    });
  },

  kelweb_locks_looked__deps: ['$KelWeb'],
  kelweb_locks_looked: function () {
    return KelWeb.elsewhere ? 1 : 0;
  },

  kelweb_lock_elsewhere__deps: ['$KelWeb'],
  kelweb_lock_elsewhere: function (slot) {
    var e = KelWeb.elsewhere || {};
    return e['kelmoro.' + UTF8ToString(slot)] ? 1 : 0;
  },

  kelweb_save_problem: function () {
    var k = window.kelmoro;
    k.saveProblem = true;
    console.warn('kelmoro: the browser keeps no game (local storage is full or shut)');
    if (k.onSaveProblem) k.onSaveProblem();
  },

  kelweb_stat: function (name, value) {
    window.kelmoro.stats[UTF8ToString(name)] = value;
  },

  // Seconds on the sound's own clock, or -1 while there is no sound.
  kelweb_audio_time__deps: ['$KelWeb'],
  kelweb_audio_time: function () {
    var a = KelWeb.audio;
    return a && (a.state === 'running' || KelWeb.starting) ? a.currentTime : -1;
  },

  kelweb_audio_play__deps: ['$KelWeb'],
  kelweb_audio_play: function (samples, count, when) {
    var a = KelWeb.audio;
    if (!a || count <= 0) return;
    var buffer = a.createBuffer(1, count, 48000);
    var data = buffer.getChannelData(0);
    var base = samples >> 1;
    for (var i = 0; i < count; i++) data[i] = HEAP16[base + i] / 32768;
    var source = a.createBufferSource();
    source.buffer = buffer;
    source.connect(KelWeb.gain);
    source.onended = function () {
      var n = KelWeb.sources.indexOf(source);
      if (n >= 0) KelWeb.sources.splice(n, 1);
    };
    KelWeb.sources.push(source);
    source.start(when);
    window.kelmoro.stats.tunes = (window.kelmoro.stats.tunes || 0) + 1;
  },

  kelweb_speak__deps: ['$KelWeb'],
  kelweb_speak: function (voice, text, follow) {
    var k = window.kelmoro;
    var said = UTF8ToString(text);
    k.spoken.push(said);
    var s = window.speechSynthesis, german = KelWeb.germanVoice();
    if (!s || !german) return;
    // In place of what is still being said (that one's end is not this
    // one's, and the tunes stay back until this one ends), or after it.
    KelWeb.utterance = null;
    if (!follow) s.cancel();
    // Muted or at 0, nothing is said.
    var volume = KelWeb.level();
    if (volume <= 0) {
      KelWeb.hearing(false);
      return;
    }
    var u = new SpeechSynthesisUtterance(said);
    var shape = KelWeb.shapes[voice] || [1, 1];
    u.voice = german;
    u.lang = german.lang;
    u.pitch = shape[0];
    u.rate = shape[1];
    // On the tunes' curve. An utterance keeps the volume it started with
    // (speechSynthesis cannot change it while it speaks): a new level is
    // heard from the next one, and muting stops this one (kelweb_hush).
    u.volume = volume;
    u.onstart = function () {
      if (KelWeb.utterance === u) KelWeb.hearing(true);
    };
    u.onend = u.onerror = function () {
      if (KelWeb.utterance !== u) return;
      KelWeb.utterance = null;
      KelWeb.hearing(false);
    };
    KelWeb.utterance = u;
    s.speak(u);
  },

  kelweb_hush__deps: ['$KelWeb'],
  kelweb_hush: function () {
    KelWeb.utterance = null;
    if (window.speechSynthesis) window.speechSynthesis.cancel();
    KelWeb.hearing(false);
  },

  kelweb_voice_mix__deps: ['$KelWeb'],
  kelweb_voice_mix: function (under, down, hold, up) {
    KelWeb.musicUnderVoice = under;
    KelWeb.duckDown = down;
    KelWeb.duckHold = hold;
    KelWeb.duckUp = up;
  },

  // F8: the page's "Vorlesen" turned over; 1 on, 0 off, -1 when the
  // browser has no German voice (nothing changes).
  kelweb_toggle_read_aloud: function () {
    var k = window.kelmoro;
    return k.toggleReadAloud ? k.toggleReadAloud() : -1;
  },

  kelweb_audio_stop__deps: ['$KelWeb'],
  kelweb_audio_stop: function () {
    KelWeb.sources.forEach(function (s) {
      try {
        s.stop();
      } catch (e) {
      }
    });
    KelWeb.sources = [];
  },
});
