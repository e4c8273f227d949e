// The administrator dashboard's four figure cards.

import Link from 'next/link';
import { Col, Row } from 'antd';
import { ApiOutlined, FileImageOutlined, SolutionOutlined, TeamOutlined } from '@ant-design/icons';
import FigureCard from '@/components/FigureCard';
import type { PlatformFigures } from '@/lib/endpoints/admin';
import * as palette from '@/lib/palette';
import ChangeText from './ChangeText';

/** The four cards at the top: agents, customers, content and tickets, providers. */
export default function DashboardFigures({ f }: { f: PlatformFigures }) {
  return (
    <Row gutter={[16, 16]} style={{ marginBottom: 16 }}>
      <Col xs={24} sm={12} xl={6}>
        <FigureCard
          label="代理商总数"
          value={f.totalAgents}
          icon={<SolutionOutlined />}
          color={palette.primary}
          footer={
            <>
              <div>活跃 {f.activeAgents} 家</div>
              <ChangeText label="本月新增代理商" thisMonth={f.newAgentsThisMonth} lastMonth={f.newAgentsLastMonth} />
            </>
          }
        />
      </Col>
      <Col xs={24} sm={12} xl={6}>
        <FigureCard
          label="名下客户总数"
          value={
            <>
              {f.totalCustomers}
              <span style={{ fontSize: 14, fontWeight: 400, color: palette.textSecondary }}> / 冻结 {f.disabledCustomers}</span>
            </>
          }
          icon={<TeamOutlined />}
          color={palette.cyan}
          footer={<ChangeText label="本月新增客户" thisMonth={f.newCustomersThisMonth} lastMonth={f.newCustomersLastMonth} />}
        />
      </Col>
      <Col xs={24} sm={12} xl={6}>
        <FigureCard
          label="内容与工单"
          value={f.totalMaterials}
          suffix="素材总量"
          icon={<FileImageOutlined />}
          color={palette.orange}
          footer={
            <>
              <div>已发布内容 {f.totalPublished}</div>
              <div>
                待处理工单 {f.pendingTickets} <Link href="/admin/tickets" style={{ textDecoration: 'underline' }}>前往处理 →</Link>
              </div>
            </>
          }
        />
      </Col>
      <Col xs={24} sm={12} xl={6}>
        <FigureCard
          label="API 服务商"
          value={f.totalApiProviders}
          icon={<ApiOutlined />}
          color={palette.success}
          footer={`已启用 ${f.enabledApiProviders} 个`}
        />
      </Col>
    </Row>
  );
}
