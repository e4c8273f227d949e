'use client';

import { Button, Card, Col, Image, Row, Spin, Tag, Upload } from 'antd';
import { CheckCircleOutlined, QrcodeOutlined, UploadOutlined } from '@ant-design/icons';
import PageContainer from '@/components/PageContainer';
import SupportPreview from '@/components/admin/support/SupportPreview';
import LoadError from '@/components/LoadError';
import { useSupportCode } from '@/components/admin/support/useSupportCode';
import * as palette from '@/lib/palette';

export default function AdminSupportPage() {
  const code = useSupportCode();
  return (
    <PageContainer
      title="客服中心配置"
      description="上传企业微信二维码，客户扫码后即可添加企业微信进行咨询"
      breadcrumb={[{ title: '总后台', href: '/admin/dashboard' }, { title: '客服配置' }]}
    >
      <Row gutter={16}>
        <Col xs={24} lg={12}>
          <Card title="企业微信二维码" style={{ height: '100%' }}>
            <div style={{ textAlign: 'center' }}>
              {code.loading ? (
                <div style={{ height: 280, display: 'flex', alignItems: 'center', justifyContent: 'center' }}>
                  <Spin />
                </div>
              ) : code.failed ? (
                <LoadError text="二维码加载失败" onRetry={code.reload} />
              ) : code.url ? (
                <div>
                  <Image src={code.url} width={280} alt="企业微信二维码" />
                  <div style={{ marginTop: 8 }}>
                    <Tag icon={<CheckCircleOutlined />} color="success">
                      二维码已配置
                    </Tag>
                  </div>
                </div>
              ) : (
                <div
                  style={{ height: 280, display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', color: palette.textMuted, border: `1px dashed ${palette.border}`, borderRadius: 8 }}
                >
                  <QrcodeOutlined style={{ fontSize: 64, marginBottom: 12 }} />
                  尚未配置二维码
                </div>
              )}
              <div style={{ marginTop: 20 }}>
                <Upload
                  accept="image/*"
                  showUploadList={false}
                  beforeUpload={(file) => {
                    void code.upload(file);
                    return Upload.LIST_IGNORE;
                  }}
                >
                  <Button type="primary" icon={<UploadOutlined />} loading={code.uploading}>
                    {code.url ? '更换二维码' : '上传企业微信二维码'}
                  </Button>
                </Upload>
                <div style={{ color: palette.textSecondary, fontSize: 12, marginTop: 8 }}>支持 PNG、JPG、GIF、WEBP 格式，大小不超过 5MB</div>
              </div>
            </div>
          </Card>
        </Col>
        <Col xs={24} lg={12}>
          <SupportPreview url={code.url} />
        </Col>
      </Row>
    </PageContainer>
  );
}
