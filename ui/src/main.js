import { createApp } from 'vue';
import App from './App.vue';
import { createMessages, followLocaleInDocument } from './i18n.js';
import { addPageIcons } from './icons.js';
import { pagePlugin } from './page-plugin.js';
import './style.css';

const i18n = createMessages();
followLocaleInDocument(i18n);
addPageIcons();
createApp(App).use(pagePlugin(i18n)).mount('#app');
