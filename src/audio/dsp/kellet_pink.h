// Pink noise from white noise by Paul Kellet's refined seven-pole filter.
#pragma once

namespace lyrabox::dsp {

// Feed one white sample in -1..1 per call; the result is roughly -3 dB/octave noise
// with a gain of a few units. Memories start at zero.
struct KelletPink {
    float m[7] = {0, 0, 0, 0, 0, 0, 0};

    void clear() {
        for (float& v : m) v = 0.0f;
    }

    float process(float white) {
        m[0] = 0.99886f * m[0] + white * 0.0555179f;
        m[1] = 0.99332f * m[1] + white * 0.0750759f;
        m[2] = 0.96900f * m[2] + white * 0.1538520f;
        m[3] = 0.86650f * m[3] + white * 0.3104856f;
        m[4] = 0.55000f * m[4] + white * 0.5329522f;
        m[5] = -0.7616f * m[5] - white * 0.0168980f;
        // m[6] joins the sum from the previous call, then takes this sample's share.
        const float pink = m[0] + m[1] + m[2] + m[3] + m[4] + m[5] + m[6] + white * 0.5362f;
        m[6] = white * 0.115926f;
        return pink;
    }
};

}  // namespace lyrabox::dsp
