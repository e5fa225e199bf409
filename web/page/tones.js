// The reader's bell: square tones queued one after another on the page's audio. The browser
// lets a page play sound only after a user's gesture, so the audio starts with the first key.
const kToneSeconds = 0.25;
const kToneHz = 800;
const kToneGain = 0.25;

let audio = null;
let toneQueueEnd = 0;

function audioRunning() { return audio !== null && audio.state === 'running'; }

// Called on every key: starts the audio the first time, resumes it when the browser paused it.
export function wakeAudio() {
  if (!audio) {
    audio = new AudioContext();
  } else if (audio.state === 'suspended') {
    audio.resume();
  }
}

// Tones are heard only once the browser lets the page play sound (after the first key).
export function queuedTones() {
  if (!audioRunning()) return 0;
  return Math.ceil(Math.max(0, toneQueueEnd - audio.currentTime) / kToneSeconds - 1e-6);
}

export function playTone() {
  if (!audioRunning()) return;
  const start = Math.max(audio.currentTime, toneQueueEnd);
  const oscillator = new OscillatorNode(audio, { type: 'square', frequency: kToneHz });
  const gain = new GainNode(audio, { gain: kToneGain });
  oscillator.connect(gain).connect(audio.destination);
  oscillator.start(start);
  oscillator.stop(start + kToneSeconds);
  toneQueueEnd = start + kToneSeconds;
}

export function tonesLeftMs() {
  if (!audioRunning()) return 0;
  return Math.ceil(Math.max(0, toneQueueEnd - audio.currentTime) * 1000);
}
