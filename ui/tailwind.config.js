import daisyui from 'daisyui';

// daisyUI makes every button play a short scale animation when it appears; a list of sources adds
// three buttons per card, and every frame of those animations is a repaint of the window.
const stillButtons = { '--animation-btn': '0s' };

export default {
  content: ['./index.html', './src/**/*.{vue,js}'],
  theme: { extend: {} },
  plugins: [daisyui],
  daisyui: {
    // No data-theme: the system preference decides; data-theme="dark" forces dark.
    darkTheme: 'dark',
    logs: false,
    themes: [
      {
        light: {
          'color-scheme': 'light',
          primary: '#4f46e5',
          'primary-content': '#ffffff',
          secondary: '#db2777',
          accent: '#0d9488',
          neutral: '#374151',
          'base-100': '#ffffff',
          'base-200': '#f1f3f7',
          'base-300': '#e2e6ee',
          'base-content': '#1f2937',
          info: '#0284c7',
          success: '#16a34a',
          warning: '#d97706',
          error: '#dc2626',
          ...stillButtons,
        },
      },
      {
        dark: {
          'color-scheme': 'dark',
          primary: '#818cf8',
          'primary-content': '#0b0d1a',
          secondary: '#f472b6',
          accent: '#2dd4bf',
          neutral: '#2a303c',
          'base-100': '#1d232a',
          'base-200': '#161a20',
          'base-300': '#0f1217',
          'base-content': '#d6dae2',
          info: '#38bdf8',
          success: '#4ade80',
          warning: '#fbbf24',
          error: '#f87171',
          ...stillButtons,
        },
      },
    ],
  },
};
